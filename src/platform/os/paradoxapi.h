#pragma once
// pxlib, the reader of Paradox tables, loaded the first time an old table is
// read rather than at every start of the program: its calls, resolved once,
// under the names the callers know without the "PX_" (api->open_file() for
// PX_open_file()).
extern "C" {
#include <paradox.h>
}

namespace os {

struct ParadoxApi {
    decltype(&PX_new) new_doc;
    decltype(&PX_delete) delete_doc;
    decltype(&PX_set_parameter) set_parameter;
    decltype(&PX_open_file) open_file;
    decltype(&PX_close) close;
    decltype(&PX_get_num_fields) get_num_fields;
    decltype(&PX_get_field) get_field;
    decltype(&PX_get_recordsize) get_recordsize;
    decltype(&PX_get_num_records) get_num_records;
    decltype(&PX_get_record) get_record;
    decltype(&PX_get_data_alpha) get_data_alpha;
    decltype(&PX_get_data_bytes) get_data_bytes;
    decltype(&PX_get_data_double) get_data_double;
    decltype(&PX_get_data_long) get_data_long;
    decltype(&PX_get_data_short) get_data_short;
    decltype(&PX_get_data_byte) get_data_byte;
    decltype(&PX_get_data_bcd) get_data_bcd;
    // Writing (the tests make their tables with these).
    decltype(&PX_create_file) create_file;
    decltype(&PX_set_blob_file) set_blob_file;
    decltype(&PX_insert_record) insert_record;
};

// The library's calls; null when it cannot be loaded or lacks one of them.
// Safe from any thread.
const ParadoxApi* paradox();

} // namespace os

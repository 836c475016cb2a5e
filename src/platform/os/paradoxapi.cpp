/*
 * Loads the Paradox library on first use and fills a table of function pointers from it. paradox()
 * hands out that one table, which stays valid as long as the program runs, or null, which callers
 * must check for.
 */
#include "platform/os/paradoxapi.h"
#include "platform/os/librarycalls.h"

namespace os {

namespace {

const ParadoxApi* load()
{
    // Kept loaded until the program ends.
    static QLibrary library(QStringLiteral("libpx.so.0"));
    static ParadoxApi api;
    if (!library.load())
        return nullptr;
    bool complete = true;
    // resolveCall() stands before the &&, so a missing function does not stop the later ones from
    // being looked up.
    auto take = [&](auto& call, const char* name) { complete = resolveCall(library, call, name) && complete; };
    take(api.new_doc, "PX_new");
    take(api.delete_doc, "PX_delete");
    take(api.set_parameter, "PX_set_parameter");
    take(api.open_file, "PX_open_file");
    take(api.close, "PX_close");
    take(api.get_num_fields, "PX_get_num_fields");
    take(api.get_field, "PX_get_field");
    take(api.get_recordsize, "PX_get_recordsize");
    take(api.get_num_records, "PX_get_num_records");
    take(api.get_record, "PX_get_record");
    take(api.get_data_alpha, "PX_get_data_alpha");
    take(api.get_data_bytes, "PX_get_data_bytes");
    take(api.get_data_double, "PX_get_data_double");
    take(api.get_data_long, "PX_get_data_long");
    take(api.get_data_short, "PX_get_data_short");
    take(api.get_data_byte, "PX_get_data_byte");
    take(api.get_data_bcd, "PX_get_data_bcd");
    take(api.create_file, "PX_create_file");
    take(api.set_blob_file, "PX_set_blob_file");
    take(api.insert_record, "PX_insert_record");
    return complete ? &api : nullptr;
}

} // namespace

const ParadoxApi* paradox()
{
    // The language runs this initialisation once, even with several threads arriving together. A
    // failed load is remembered too and is not tried again.
    static const ParadoxApi* const loaded = load();
    return loaded;
}

} // namespace os

/*
 * Opens libcurl at run time and fills one table with its calls. A caller gets the table only after
 * the library has loaded, each name has been found and the global set-up has succeeded; otherwise
 * it gets null.
 */
#include "platform/net/curlapi.h"
#include "platform/os/librarycalls.h"

namespace net {

namespace {

// Fills every call of `api` from the library; false when one is missing.
bool resolve(QLibrary& library, CurlApi& api)
{
    bool complete = true;
    // The lookup stands before "&& complete" so that it still runs after an earlier name was
    // missing; the other way round, the first miss would skip the rest.
    auto take = [&](auto& call, const char* name) { complete = os::resolveCall(library, call, name) && complete; };
    take(api.easy_init, "curl_easy_init");
    take(api.easy_setopt, "curl_easy_setopt");
    take(api.easy_perform, "curl_easy_perform");
    take(api.easy_getinfo, "curl_easy_getinfo");
    take(api.easy_cleanup, "curl_easy_cleanup");
    take(api.easy_strerror, "curl_easy_strerror");
    take(api.multi_init, "curl_multi_init");
    take(api.multi_add_handle, "curl_multi_add_handle");
    take(api.multi_perform, "curl_multi_perform");
    take(api.multi_info_read, "curl_multi_info_read");
    take(api.multi_remove_handle, "curl_multi_remove_handle");
    take(api.multi_cleanup, "curl_multi_cleanup");
    take(api.slist_append, "curl_slist_append");
    take(api.slist_free_all, "curl_slist_free_all");
    take(api.mime_init, "curl_mime_init");
    take(api.mime_addpart, "curl_mime_addpart");
    take(api.mime_filedata, "curl_mime_filedata");
    take(api.mime_data, "curl_mime_data");
    take(api.mime_type, "curl_mime_type");
    take(api.mime_encoder, "curl_mime_encoder");
    take(api.mime_headers, "curl_mime_headers");
    take(api.mime_filename, "curl_mime_filename");
    take(api.mime_free, "curl_mime_free");
    return complete;
}

const CurlApi* load()
{
    // Kept loaded until the program ends.
    static QLibrary library(QStringLiteral("libcurl.so.4"));
    static CurlApi api;
    if (!library.load() || !resolve(library, api))
        return nullptr;
    // Global set-up is no part of the table, since it runs here once, before any caller can make a
    // handle.
    decltype(&curl_global_init) globalInit = nullptr;
    if (!os::resolveCall(library, globalInit, "curl_global_init") || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &api;
}

} // namespace

const CurlApi* curl()
{
    // The language runs this initialisation once even when several threads arrive together; the
    // others wait for it. A null result is kept too, so a failed load is not repeated.
    static const CurlApi* const loaded = load();
    return loaded;
}

} // namespace net

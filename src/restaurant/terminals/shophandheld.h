#pragma once
// The shop's handheld exchange, beside the waiters' (same devices, folder
// and file conventions, handheldfiles.h): the sales staff's handhelds ask
// for the customer ("cxpcc"), product ("cxpcp") and seller ("cxpcf") lists
// and a product's stock ("cxppp"), answered as fixed-width records
// ("cxrcc" ...), and send quotes ("cxpgo"), sales ("cxpgv"), internal
// entries ("cxpge") and exits ("cxpgs"), each posted as one document and
// answered with its number ("resp") once it is committed.
namespace shell {
class HubContext;
}

namespace restaurant::internal {

// One pass over every device and request (the main menu's 5 s timer).
void PollShopHandhelds(shell::HubContext& hub);

} // namespace restaurant::internal

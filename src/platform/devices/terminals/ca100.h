#pragma once
// The TR100 terminals' library (ca100) as a table of functions, bound here
// to the simulated bank (bank.h). The terminals compose a whole order line
// and send it as one message; the library opens the serial line, counts the
// terminals, hands their messages over and sends the answers back.
// `StartCom`: 0 opened, 2 port not found, 5 port busy, other values failures.
namespace devices::terminals {

struct Ca100 {
    int (*StartCom)();
    int (*EndCom)();
    int (*CommError)();                                 // not 0: the line failed
    int (*NTerm)();
    int (*ReadFromTerm)(int terminal, char* buffer);    // 250 bytes; above 0: a message
    int (*SendToTerm)(int terminal, const char* text);
};

const Ca100& ca100();

} // namespace devices::terminals

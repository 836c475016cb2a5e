#pragma once
// The MP20-FI library (Mp20fi32) as a table of functions, bound here to the
// simulated printer. The program writes each command itself: ESC, the text
// "|NN|" with its fields each ended by "|", and ESC (command 20 ends its
// text with a line feed before the last bar, command 66 has no bar before
// the closing ESC). FormataTX answers 0 when the printer took the command,
// 1 when the port did not answer, and the printer's refusal code (2 a bad
// field, 3 a register not programmed, 4 a document in the wrong state, 5
// paper out, 6 paid less than the total, 7 a payment form not programmed, 8
// the day closed, 9 anything else) otherwise.
//
// Commands understood: 00 open coupon; 05 Z; 06 X; 08 fiscal-memory
// reading (by reductions "00nnnn" or dates ddmmyy, kind "I" printed or "R"
// to the file); 09 sell (code, description, register, quantity in 4 digits
// or 4+3, price 6+2, total discount 6+2); 14 cancel the coupon; 16
// authenticate; 20 a line of the linked voucher or of a report (a report is
// begun when nothing is open); 21 end the voucher or report; 22 drawer; 25
// "SA" withdrawal (amount, form); 30 the coupon number into the answer
// file; 31 cancel item "0"+number; 32 "d" discount 12+2; 33 payment (form
// in 22, amount 12+2); 34 closing message; 35 "00" the fiscal
// identification into the answer file; 66 open the linked voucher.
//
// The answer of the reading commands is written to "mp20fi.ret" in the
// process's current folder, one line.

namespace ecf {

struct Mp20fi32 {
    int (*IniPortaStr)(const char* port);
    int (*FormataTX)(const char* command);
    int (*FechaPorta)();
    int (*Status_Mp20FI)(int& ack, int& st1, int& st2, int& st3);
    int (*Le_Variaveis)(char* buffer);  // 3001
};

const Mp20fi32& mp20fi32();

} // namespace ecf

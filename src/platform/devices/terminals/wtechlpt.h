#pragma once
// The concentrator library of the RS-485 and TCP terminals (WTechLpt) as a
// table of functions, bound here to the simulated bank (bank.h). A display
// has 40 positions (0 to 39: two lines of 20); `Dll_Get` gives the next key
// of a terminal as one byte, 0 when none waits.
namespace devices::terminals {

struct WTechLpt {
    int (*ConfigLpt)(int address, int timeout);
    unsigned char (*Dll_Get)(unsigned char terminal);
    int (*Dll_Display)(unsigned char terminal, const char* text);
    int (*Dll_Echo)(unsigned char terminal, char c);   // 8 moves back one position
    int (*Dll_Clear)(unsigned char terminal);
    int (*Dll_PosCur)(unsigned char terminal, int line, int position);
};

const WTechLpt& wtechlpt();

} // namespace devices::terminals

#pragma once
// The roll printer library of the MP-2100 TH (MP2032): its calls, by the
// names the maker gives them, on this machine's printer port.
//
// What reaches the port (appended to the device or file the port names):
//   FormataTX            the text as Latin-1; expanded print is framed by
//                        SO ... DC4, bold by ESC 'E' 1 ... ESC 'E' 0
//   ImprimeBmpEspecial   one line "[" + the picture's file name + "]"
//   ImprimeCodigoBarrasCODE39
//                        the bars as one line ('#' a dark module, ' ' a
//                        light one, start and stop included), then the
//                        code itself below them when the text position asks
//                        for it (1 above, 2 below, 3 both)
//   AcionaGuilhotina     ESC 'i' (the cut)
// Every call, with its arguments, is kept in the call log (the last 500),
// the way a technician reads the library's trace.
#include <QString>
#include <QStringList>

namespace devices::mp2032 {

// The calls made so far, each "Name(arg,arg,...)", oldest first.
QStringList callLog();
void clearCallLog();

// 1 when the model is one the library serves (0 to 7), else 0.
int ConfiguraModeloImpressora(int model);
// 1 when the port opened: "COM<n>" names a serial port (see
// os::serialPortDevice); any other text a device or file path.
int IniciaPorta(const QString& port);
int FechaPorta();
int FormataTX(const QString& text, int letterType, int italic, int underline, int expanded, int bold);
int ImprimeBmpEspecial(const QString& file, int xScale, int yScale, int angle);
int ConfiguraCodigoBarras(int height, int width, int textPosition, int font, int margin);
int ImprimeCodigoBarrasCODE39(const QString& code);
int AcionaGuilhotina(int mode);

} // namespace devices::mp2032

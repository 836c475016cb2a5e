// The banks' return files, as a bank, a damaged transfer or a crafted file
// may hold them: the lines the ledger's automatic write-off takes from a
// file of either of its layouts, and the CNAB returns the slip rules of
// every bank read into their titles. A line is either a paid slip with its
// fields or none; a return the slip rules cannot read is refused with its
// message, never read past its end.
#include "finance/slips/bankreturn.h"
#include "finance/slips/slipmodel.h"
#include "fuzz/support.h"
#include <cstddef>
#include <cstdint>

using namespace finance::internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzzing::scratch() + QStringLiteral("/retorno.ret");
    fuzzing::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lines = readReturnFile(path);
    for (const QString& text : lines)
        for (ReturnLayout layout : {ReturnLayout::Brasil, ReturnLayout::Bradesco})
            if (const std::optional<ReturnLine> line = readReturnLine(layout, text)) {
                // The numbers a settlement compares are numbers.
                if (!(line->amountPaid.value_or(0) >= 0 && line->fee >= 0 && line->interest >= 0))
                    __builtin_trap();
                (void)line->paid.isValid();
            }
    QStringList cut = lines;
    for (QString& l : cut)
        l.remove(QLatin1Char('\r'));
    for (const char* bank : {"001", "104", "237", "275", "341", "399", "409", "453"}) {
        TRLBRemessa remessa;
        try {
            remessa.LerRetorno(QString::fromLatin1(bank), cut);
        } catch (const SlipError&) {
        }
    }
    return 0;
}

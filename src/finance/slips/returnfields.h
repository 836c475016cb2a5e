#pragma once
// What the banks' CNAB 400 return readers share: the header's checks and
// the fields most banks keep at the same positions of a detail.
#include "finance/slips/slipmodel.h"

namespace finance::internal {

// Clears the remittance's titles; refuses a return without lines.
void startReturn(TRLBRemessa& remessa, const QStringList& lines);
// The layout of a return by its first line's width, set on the remittance:
// laCNAB240 or laCNAB400; any other width is laOutro, and refused.
TLayoutArquivo returnLayout(TRLBRemessa& remessa, const QString& head);
// The layout of a return whose first line must be 400 wide: laCNAB400, or
// laOutro and the refusal.
void requireWidth400(TRLBRemessa& remessa, const QString& head);
// Checks the header of a CNAB 400 return: "02RETORNO01COBRANCA" first
// (else the file's name and `notReturn`), then the bank's code at 77-79.
void checkReturnHeader400(const TRLBRemessa& remessa, const QString& head, const QString& code, const QString& name,
                          const QString& notReturn);
// A title of one detail, empty but for the assignor's inscription and
// CPF/CNPJ (2-17), and the bank's code and the assignor's name from the
// header.
TRLBTitulo returnTitle400(const QString& head, const QString& detail);
// Reads each detail of a CNAB 400 return (a line starting with one of
// `kinds`, "1" unless the bank has others, between the header and the
// trailer): `read(detail, title)` fills a title started by returnTitle400,
// which the remittance then keeps whole (a list copy would drop the
// occurrence's description).
template <class Read>
void readDetails400(TRLBRemessa& remessa, const QStringList& lines, Read read, QStringView kinds = u"1")
{
    const QString& head = lines.front();
    for (qsizetype k = 1; k + 1 < lines.size(); ++k) {
        const QString& detail = lines.at(k);
        if (detail.isEmpty() || !kinds.contains(detail.front()))
            continue;
        TRLBTitulo title = returnTitle400(head, detail);
        read(detail, title);
        remessa.Titulos.push_back(title);
    }
}
// The amounts at 153 (document), 215 (IOF), 228 (rebate), 241 (discount),
// 254 (the amount paid), 267 (interest) and 280 (other credits).
void readReturnAmounts400(const QString& detail, TRLBTitulo& title);
// The segment U of a CNAB 240 return, after its title's T (the FEBRABAN
// layout): interest at 18, discount at 33, rebate at 48, IOF at 63, the
// amount the payer paid at 78-92, other expenses at 108 and
// credits at 123, the occurrence's day at 138 and the credit's at 146.
void readSegmentU240(const QString& segment, TRLBTitulo& title);

} // namespace finance::internal

#pragma once
// The internal exits ("SI") that took the raw materials of a sale's recipe
// products out of stock, as every posting that undoes a sale or its line
// finds them: the Placa that names the sale, the condition over `venda`
// that finds them, and their give-back.
//
// An exit's Placa is the sale's number followed by its line's recno in
// brackets ("VN-00000005/24(10)"), or the number alone when the line had no
// recno yet as the exit was laid out (a till's or the fast food counter's
// sale, written with its lines): one exit per line, in line order.
#include "data/record.h"
#include <QString>

namespace db {
class Connection;
}

namespace data {

// The Placa of the exit of `numero`'s line `lineRecno` (empty: not known yet).
QString rawMaterialExitPlate(const QString& numero, const QString& lineRecno);
// The condition over `venda` of the exits of `empresa`'s sale `numero`,
// whichever form their Placa takes; with `lineRecno`, of that line alone.
QString rawMaterialExitsOf(const QString& empresa, const QString& numero, const QString& lineRecno = QString());
// The give-back of those exits laid out into `into`, read on `connection`
// (inside the write when there is one): each exit a linked deletion of its
// kind, its materials back to the company they left (the line's
// EmpresaBaixa, else its Empresa), its lines and header removed. False when
// they cannot be read, the server's reason in `error`.
bool layOutRawMaterialsBack(db::Connection& connection, const QString& empresa, const QString& numero,
                            const QString& lineRecno, DocumentRecord& into, QString* error = nullptr);

} // namespace data

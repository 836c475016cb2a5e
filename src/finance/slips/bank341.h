#pragma once
// Banco Itaú (341): the operations of its files that callers reach by name
// besides the rules every bank offers.
#include "finance/slips/bankrules.h"

namespace finance::internal::itau {

// The CNAB 400 remittance; refused, naming the title, for an occurrence the
// bank does not take.
bool GerarRemessaCNAB400(const TRLBRemessa& remessa, QStringList& lines);
// The CNAB 400 return read into the remittance's titles.
bool LerRetornoCNAB400(TRLBRemessa& remessa, const QStringList& lines);
// The description of an occurrence code ("02-ENTRADA CONFIRMADA" ...);
// empty for blanks or a code the bank does not describe.
QString VerificaOcorrenciaOriginal(const QString& code);
// The text of the last of four two-digit error codes that has one; empty
// when none has.
QString VerificaMotivoRejeicaoComando(const QString& codes);

} // namespace finance::internal::itau

#pragma once
// A checker of Sintegra files written from the agreement manual's tables,
// not from the program's writer: line length and ending, numeric fields,
// dates inside the file's period, the order of the records, items matched
// by their invoice, every product of 54, 60R, 61R and 74 described in one
// 75, the CNPJ and CPF check digits, the CFOPs, record 10's codes, each
// printer day's gross against its totalisers and its counters, and the
// totals of record 90. Each fault is one line of the answer.
#include <QByteArray>
#include <QStringList>

namespace sintegra_check {

QStringList faults(const QByteArray& file);

} // namespace sintegra_check

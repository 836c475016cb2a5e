#pragma once
// A checker of Sintegra files written from the agreement manual's tables,
// not from the program's writer: line length and ending, numeric fields,
// dates inside the file's period, the order of the records, items matched
// by their invoice, each invoice's records 50 adding up to its records 54,
// every product of 54, 60R, 61R and 74 described in one 75, the CNPJ and CPF check digits, the CFOPs, record 10's state, structure
// and codes, each printer day's gross against its totalisers and its
// counters, one 60D per day, printer and product and one 60R per month,
// product and situation, each day's 60D against its 60A situation by
// situation, and the totals of record 90. Each fault is one line of the
// answer.
#include <QByteArray>
#include <QStringList>

namespace sintegra_check {

// The layout a file is written in: the program's "modelo 2002" file and its
// "modelo Atual" one.
enum class Layout { Modelo2002, Atual };

QStringList faults(const QByteArray& file, Layout layout);

} // namespace sintegra_check

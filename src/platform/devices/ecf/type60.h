#pragma once
// The record-60 reports the libraries write into their answer file
// "C:\retorno.txt": the analytic report, the master report and the daily
// summary of the printer's last reduction (the open day's figures when the
// printer has made none), in the layout of the model's library: a label,
// then the value from character 28 (the places the libraries give for the
// few items they put elsewhere).
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ecf {

struct PrinterState;

// The day those reports give (the last reduction's, else the open day's):
// its gross sales and its totals per register, as the printed report
// shows them.
struct Type60Day {
    qint64 gross = 0;
    QJsonObject registers;  // register -> amount
};
Type60Day type60Day(const PrinterState& state);

// `kind` is "analitico", "mestre" or "resumo".
QStringList type60Report(const PrinterState& state, const QString& kind);
// The kind of report a library call asks for by its name ("...Analitico...",
// "...Mestre", "MapaResumo...").
QString type60Kind(const char* role);
// Writes the report into the answer file; false when it cannot be written.
bool writeType60Report(const PrinterState& state, const QString& kind);

} // namespace ecf

#pragma once
// The pre-account: the bill a table checks before paying, printed raw on the
// pre-account printer in the layout of its paper kind (roll, "LX 300",
// "Procomp"), with the people, the exit stamp and the minutes spent written
// to the sale and the table marked as asking for the bill.
#include <QString>
#include <QStringList>
#include <vector>

namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

// What the bill prints of its sale.
struct PreAccountSale {
    QString mesa, destino, numero, operador, vendedor, cliente, date, time;
    QString empresa, endereco1, endereco2, site;
    bool pagamento = false;
    double descontoTotal = 0, total = 0;
    int frete = 0;                // people at the table
    qint64 minutos = 0;           // minutes at the table
    QStringList mensagens;        // the three message lines
    bool servicoOpcional = false, permanencia = false, maiorValorPizza = false;
};
// A staged line: its text, quantity, price, total, pizza link and type.
struct PreAccountRow {
    QString detalhada, codigo, lote, tipo;
    double qtde = 0, precovenda = 0, total = 0;
};
// The bill's raw lines after the top lines: "LX 300" (case ignored),
// "Procomp"/"Procomp DOS", and the roll layout for any other kind.
QStringList preAccountLines(const PreAccountSale& s, const std::vector<PreAccountRow>& rows, const QString& paper,
                            int footerLines);

// The exit stamp of a sale's `Observacao`: an earlier "Saida:[...]" replaced,
// the entry stamp kept; and the whole minutes since the entry ("Entrada:[dd/mm/yyyy
// hh:mm:ss]"), -1 when the entry cannot be read.
QString withExitStamp(const QString& observacao, const QString& moment);
qint64 minutesSinceEntry(const QString& observacao, const QString& moment);

// The bill as the fiscal printer's management report: 48 plain columns.
QStringList preAccountFiscalLines(const PreAccountSale& s, const std::vector<PreAccountRow>& rows);
// Prints the text on the workstation's fiscal printer as a management
// report, by its model; false when nothing was printed (a model that prints
// no report, or a port that would not open: named when `reportErrors`).
bool PreContaFiscal(shell::HubContext& hub, const QStringList& lines, bool reportErrors);

struct PreAccountRequest {
    QString mesa, numero, operador, pessoas, destino;
    bool pagamento = false;
    QString impressora, papel;
    int topLines = 0, footerLines = 0;
};
// Said when a pre-account is asked on a workstation whose pre-account paper
// is not set: where the printer and its paper are chosen.
QString preAccountPrinterMissing();
// Prints the pre-account of the sale (or of the table's open sale): false
// when it has no lines.
bool ImprimirPreContaNova(TRuzavirDb& db, const PreAccountRequest& rq);
// The bill a table asks for, as this workstation prints it: the printer
// that keeps table accounts prints its own check (`discount` off it), else
// the pre-account on its paper (`rq.papel`) or the fiscal printer; with
// neither configured, where to choose the printer is said.
void printTableBill(TRuzavirDb& db, const PreAccountRequest& rq, double discount);
// A pre-account asked from a waiter's terminal: the table typed as a number
// ("7" is "007"), the service charge replaced by 10 % of the lines sold (none with
// "desativarservicoopcional"), the bill printed on the terminal's printer
// with the sale's waiter as operator; the sale's total is its lines' less
// its discount, as the front screen's (saleTotalOf). False when no bill was
// printed: the table has no sale, or a write was refused (the cashier told).
bool CriarPreContaTerminal(TRuzavirDb& db, const QString& mesa, const QString& pessoas, const QString& impressora,
                           const QString& papel);

} // namespace restaurant::internal

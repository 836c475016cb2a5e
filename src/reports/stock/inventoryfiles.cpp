/*
 * Writes the inventory as a fixed-width text file, in a managerial or a fiscal layout. The rows
 * are read from the open `Inventario` dataset into plain structures, turned into lines without
 * touching the database or the disk, and then saved in the Txt folder under the program folder. A
 * message tells the user whether the file was saved. The column widths of the headings, rows and
 * closing line are tied to one another, so a change in one has to be carried to the others.
 */
#include "reports/stock/inventoryfiles.h"
#include "platform/db/query.h"
#include "platform/os/files.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "reports/centre/genericoutput.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include <QDir>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

constexpr int kRowsPerPage = 60;

QString blanks(qsizetype n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

// A number column: right-aligned in 17, a longer number written whole.
QString numberColumn(double value)
{
    const QString n = inventoryNumber(value);
    return blanks(17 - n.size()) + n + u"|"_s;
}

// Centres on a width of 183: a text of 33 characters gets 75 blanks. One longer than the width
// starts at the left edge uncut.
QString centred(const QString& text) { return blanks((183 - text.size()) / 2) + text; }

// The rows' values come to the cent from the work table (a row handed in
// with more decimals keeps them), so the total is summed exactly in
// ten-thousandths.
qint64 tenThousandths(double value) { return std::llround(value * 10000.0); }

} // namespace

// Rounds to whole cents first and takes the sign from those, so -0.004 gives "0,00" without a
// minus. The points are inserted from the right, which keeps the earlier positions valid:
// 1234567.891 becomes 123456789 cents, then "1.234.567" and ",89".
QString inventoryNumber(double value)
{
    const qint64 cents = std::llround(value * 100.0);
    const bool negative = cents < 0;
    const quint64 magnitude = negative ? quint64(-cents) : quint64(cents);
    QString units = QString::number(magnitude / 100);
    for (qsizetype at = units.size() - 3; at > 0; at -= 3)
        units.insert(at, QLatin1Char('.'));
    return (negative ? u"-"_s : QString()) + units + QLatin1Char(',')
           + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString inventoryFileName(InventoryFileKind kind)
{
    return kind == InventoryFileKind::Gerencial ? u"INVGEREN.txt"_s : u"INVFISC.txt"_s;
}

// The managerial file is totalled on the sale value and the fiscal one on the cost value. Without
// rows the result is the closing line alone, with a total of 0,00 and no heading.
QStringList inventoryFileLines(InventoryFileKind kind, const std::vector<InventoryFileRow>& rows,
                               const QString& company, const QString& filterCaption)
{
    const bool gerencial = kind == InventoryFileKind::Gerencial;
    const QString title = gerencial ? u"Inventário Gerencial de Estoque"_s : u"Inventário Fiscal de Estoque"_s;
    const QString heading =
        gerencial ? u"|       Código       |                            Descrição                               |      Saldo      "
                    u"|    R$ Custo     |    Tot Custo    |    Tot Compra   |  Tot Custo Méd  |    Tot Venda    |"_s
                  : u"|       Código       |                                           Descrição                                  "
                    u"            |    Unidade      |    Quantidade   |  R$ Unitário    |    Total R$     |"_s;
    const int descriptionWidth = gerencial ? 65 : 95;

    QStringList lines;
    qint64 total = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Six heading lines open each block of 60 rows, so they appear before rows 0, 60, 120 and
        // so on.
        if (i % kRowsPerPage == 0)
            lines << QString() << blanks(76) + title << centred(company) << centred(filterCaption) << QString()
                  << heading;
        const InventoryFileRow& r = rows[i];
        const QString description = r.descricao.left(descriptionWidth);
        // The code is cut or padded to 20 and the description is cut to its width, then padded by
        // three more, giving columns of 68 or 98. The bars line up as long as no unit or number is
        // longer than 17.
        QString line = u"|"_s + r.codigo.left(20) + blanks(20 - r.codigo.size()) + u"|"_s + description
                       + blanks(descriptionWidth + 3 - description.size()) + u"|"_s;
        if (gerencial) {
            for (double v : {r.saldo, r.precocusto, r.totalCusto, r.totalCompra, r.totalCustoMedio, r.totalVenda})
                line += numberColumn(v);
            total += tenThousandths(r.totalVenda);
        } else {
            line += blanks(17 - r.unidade.size()) + r.unidade + u"|"_s;
            for (double v : {r.saldo, r.precocusto, r.totalCusto})
                line += numberColumn(v);
            total += tenThousandths(r.totalCusto);
        }
        lines << line;
    }
    const QString sum = inventoryNumber(double(total) / 10000.0);
    // The differing blanks end this line where the rows end: 170 + 17 + 11 + 1 = 199 characters in
    // the managerial layout and 170 + 11 + 11 + 1 = 193 in the fiscal one. A total longer than 11
    // characters pushes the last bar out.
    lines << blanks(170) + (gerencial ? u"          |Total:"_s : u"    |Total:"_s) + blanks(11 - sum.size()) + sum + u"|"_s;
    return lines;
}

// Answers the folder on success and an empty string when either the folder or the file could not
// be made; the caller tells failure by that alone.
QString writeInventoryFile(const QString& programFolder, InventoryFileKind kind, const QStringList& lines)
{
    const QString folder = QDir(programFolder).filePath(u"Txt"_s);
    if (!QDir().mkpath(folder))
        return {};
    return os::writeLines(QDir(folder).filePath(inventoryFileName(kind)), lines) ? folder : QString();
}

void writeInventoryFileOfTitle(TMenuRelatorio& centre, const QString& title)
{
    // Any title other than the fiscal one gives the managerial file.
    const InventoryFileKind kind =
        title == u"ArquivoInvFiscal"_s ? InventoryFileKind::Fiscal : InventoryFileKind::Gerencial;
    shell::HubContext& hub = centre.hub();
    std::vector<InventoryFileRow> rows;
    if (db::Query* q = centre.data().dataset(u"Inventario"_s)) {
        if (!centre.data().ordering.isEmpty())
            centre.SetaOrdem(*q, u"Inventario"_s, centre.data().ordering);
        // A closed dataset adds no rows, and the file is then written with just its total line.
        // After reading, the dataset is closed, so a later reader has to open it again.
        if (q->isOpen()) {
            for (q->first(); !q->eof(); q->next()) {
                InventoryFileRow r;
                r.codigo = q->fieldByName(u"codigo"_s).asString();
                r.descricao = q->fieldByName(u"descricao"_s).asString();
                r.unidade = q->fieldByName(u"unidade"_s).asString();
                r.saldo = q->fieldByName(u"saldo"_s).asFloat();
                r.precocusto = q->fieldByName(u"precocusto"_s).asFloat();
                r.totalCusto = q->fieldByName(u"TotalCusto"_s).asFloat();
                r.totalCompra = q->fieldByName(u"TotalCompra"_s).asFloat();
                r.totalCustoMedio = q->fieldByName(u"TotalCustoMedio"_s).asFloat();
                r.totalVenda = q->fieldByName(u"TotalVenda"_s).asFloat();
                rows.push_back(std::move(r));
            }
            q->close();
        }
    }
    const QStringList lines = inventoryFileLines(kind, rows, shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa),
                                                 centre.filter().textoFiltro);
    const QString name = inventoryFileName(kind);
    const QString folder = writeInventoryFile(hub.programFolder(), kind, lines);
    if (folder.isEmpty()) {
        ui::ShowMessageBox(u"Não foi possível gravar o Arquivo ( "_s + name + u" ) no Diretório ("_s
                               + QDir::toNativeSeparators(QDir(hub.programFolder()).filePath(u"Txt"_s)) + u") !!!"_s,
                           u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
        return;
    }
    ui::ShowMessageBox(u"Arquivo ( "_s + name + u" ) Gerado no Diretório ("_s + QDir::toNativeSeparators(folder) + u")"_s,
                       u"Sucesso"_s, u"OK"_s, 0, ui::TColor(32768));
}

} // namespace reports::internal

/*
 * Prints service invoices in three forms: for a document, as an invoice with bill, and for marked
 * ledger rows. The dialog gathers number, date, rates and texts. A ColocaDados function then
 * writes them with the database rows into two work tables, one row in impnfs and the items in
 * detalhe. Monta or ConfigNota reads those tables back and lays the texts out at the places stored
 * for the workstation, so the tables must be written first. The invoice number goes to the
 * database through a callback handed to the preview or print call, so showing the dialog spends
 * nothing.
 */
#include "printing/api/notaservico.h"
#include "data/ledger.h"
#include "printing/api/preview.h"
#include "printing/notafiscalvenda.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QGridLayout>
#include <QVBoxLayout>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

// The caller passes one of these three texts as the kind, and prepare, numbering and
// PreviewFiscalClick compare it character for character. A text changed here must change at the
// caller too, or the dialog closes without printing.
const QString kKindDocument = u"Nota Fiscal de Serviços"_s;
const QString kKindBill = u"Nota Fiscal Serviço Fatura"_s;
const QString kKindLedger = u"Nota Fiscal Serviços"_s;
// Stands in the footer totals of pageTexts on each page before the last, where the sum is not
// complete yet.
const QString kCovered = u"XXXXXXX"_s;

// Copies the row the query stands on into a map with lower-case column names. A closed or empty
// query gives an empty map, so callers can look up columns without testing first. It does not move
// the cursor; loops over items call it once per row.
std::map<QString, QString> rowTexts(const db::Query& q)
{
    std::map<QString, QString> out;
    if (!q.isOpen() || q.isEmpty())
        return out;
    for (int i = 0; i < q.fieldCount(); ++i)
    {
        const db::Field f = q.field(i);
        QString text;
        // A null becomes an empty text, the same answer valueOf gives for a column that does not
        // exist. The money helpers rely on this to leave a field blank instead of printing a zero.
        if (f.isNull())
            text = QString();
        else if (f.kind() == db::FieldKind::Float || f.kind() == db::FieldKind::Integer)
            text = QString::number(f.asFloat(), 'g', 17);  // read back with a decimal point
        else if (f.kind() == db::FieldKind::Date || f.kind() == db::FieldKind::DateTime)
            text = f.asDate().toString(u"yyyy-MM-dd"_s);
        else
            text = f.asString();
        out[q.fieldDef(i).name.toLower()] = text;
    }
    return out;
}

// Lowers the name before the search because rowTexts stores lower-case keys, so "CPF" and "cpf"
// find the same column. An unknown column gives an empty text, not an error.
QString valueOf(const std::map<QString, QString>& row, const QString& name)
{
    const auto it = row.find(name.toLower());
    return it == row.end() ? QString() : it->second;
}

// A stored number of the database ("1234.5") as a double.
double storedNumber(const std::map<QString, QString>& row, const QString& name)
{
    return valueOf(row, name).toDouble();
}

QString money(double v) { return shell::FormatNumberText(v, 2); }

// Cuts to the first ten characters, so a stored date with a time part is read as well: "2024-03-05
// 10:00:00" is shown as "05/03/2024". An empty or invalid date gives an empty text, which
// paintPage skips.
QString shownDate(const QString& stored)
{
    const QDate d = QDate::fromString(stored.left(10), u"yyyy-MM-dd"_s);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Gives a finished SQL literal, quotes included, ready for writeWorkRow. An invalid date becomes
// the bare word NULL, not a quoted empty text.
QString sqlDate(const QDate& d) { return d.isValid() ? db::quote(d.toString(u"yyyy-MM-dd"_s)) : u"NULL"_s; }

QString textOrNull(const QString& v) { return db::quote(v); }

} // namespace

// Keeps the digits and drops the rest, so "000123" and "NF-123" both give 123 and compare equal.
// At most 18 digits are read, which still fits a qint64. A text without digits gives 0, and
// PreviewFiscalClick takes that as no number typed.
qint64 noteNumberOf(const QString& stored)
{
    QString digits;
    for (const QChar c : stored)
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? 0 : digits.left(18).toLongLong();
}

// The number the printed form searches and shows: the typed one when this print will stamp the
// document, else the one stored already. The typed number is formatted just as spendServiceNumber
// later writes it, so paper and database agree.
QString ServiceNumbering::nf() const { return stamp ? shell::FormatZeroPadded(typed, 6) : storedNf; }

// ------------------------------------------------------------ TQrNotaServico

TQrNotaServico::TQrNotaServico(shell::HubContext& hub) : hub_(hub) { margins = QMarginsF(0, 0, 0, 0); }

// Builds a place from three layout columns, for example NumLeft, NumTop and NumWidth for the
// prefix "Num". kPixel turns the stored units into millimetres. A column missing from the layout
// counts as 0.
TQrNotaServico::Place TQrNotaServico::place(const QString& prefix) const
{
    const auto get = [&](const QString& suffix) {
        const auto it = layout_.find((prefix + suffix).toLower());
        return it == layout_.end() ? 0.0 : it->second * report::kPixel;
    };
    return {get(u"Left"_s), get(u"Top"_s), get(u"Width"_s)};
}

// Loads font, layout, work row and items, then works out how many item lines fit a page. It must
// run after the ColocaDados function has filled impnfs and detalhe, and before pageCount,
// pageTexts or paintPage, which use what it leaves in the members.
void TQrNotaServico::Monta()
{
    report::mapDesignFonts();
    db::Query q(&hub_.ZivaraLocal);
    // Font name and size change only where the row holds a usable value: a blank name or a size
    // that is not above 0 keeps what the form had.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select * from confignf"_s, true) && !q.isEmpty()) {
        const auto nf = rowTexts(q);
        if (!valueOf(nf, u"FonteLetra"_s).trimmed().isEmpty())
            fontName_ = valueOf(nf, u"FonteLetra"_s).trimmed();
        if (shell::ParseIntegerText(valueOf(nf, u"FonteSize"_s)) > 0)
            fontSize_ = int(shell::ParseIntegerText(valueOf(nf, u"FonteSize"_s)));
    }
    layout_.clear();
    db::Query ns(&hub_.ZivaraLocal);
    // The whole configns row goes into layout_ as integers, so a null or a text column is stored
    // as 0. Fractions are cut off, not rounded.
    if (hub_.sql().OpenQueryRetrying(ns, hub_.ZivaraLocal, u"select * from configns"_s, true) && !ns.isEmpty()) {
        for (const auto& [name, value] : rowTexts(ns))
            layout_[name] = int(value.toDouble());
        // A quantity that is no number prints no bill at all.
        bills_ = int(std::clamp<qint64>(shell::ParseIntegerText(ns.textOf(u"QtdeFaturas"_s)), 0, 4));
        // The paper size is replaced only when both measures are above 0; with one of them missing
        // the page size the form already had stays.
        const double height = ns.fieldByName(u"PapelAlt"_s).asFloat(), width = ns.fieldByName(u"PapelLargura"_s).asFloat();
        if (height > 0 && width > 0)
            pageSize = QPageSize(QSizeF(width * report::kPixel, height * report::kPixel), QPageSize::Millimeter);
    }
    work_.clear();
    db::Query w(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(w, hub_.ZivaraLocal, u"select * from impnfs"_s, true))
        work_ = rowTexts(w);
    items_.clear();
    db::Query d(&hub_.Tmp);
    // The order by recno fixes the order of the printed lines, because pageTexts picks the items
    // of a page by their index in this vector.
    if (hub_.sql().OpenQueryRetrying(d, hub_.Tmp, u"select * from detalhe order by recno"_s, true))
        for (d.first(); !d.eof(); d.next())
            items_.push_back(rowTexts(d));

    QFont f(fontName_);
    f.setPointSizeF(fontSize_);
    // Turns the font's pixel height into millimetres by its dots per inch; the two 72s cancel out.
    // A height of 16 at 96 dpi gives 16 * 25.4 / 96, about 4.23 mm.
    lineHeight_ = QFontMetricsF(f).height() * 25.4 / 72.0 * 72.0 / QFontMetricsF(f).fontDpi();
    // Fallback when the metrics give no height: a point is 0.3528 mm and a line gets a quarter
    // more, so 10 points give 4.41 mm. The height must be above 0, since the next steps divide by
    // it.
    if (lineHeight_ <= 0)
        lineHeight_ = fontSize_ * 0.3528 * 1.25;
    // Item space is the paper height less header and footer. With 200 mm left and lines of 4.41
    // mm, 45 lines fit. The subscripts also create the three keys with 0 when the layout lacks
    // them, and pageTexts counts on that when it reads rodapetam with at(). At least one line per
    // page is kept, as pageCount divides by it.
    const double body = (layout_[u"papelalt"_s] - layout_[u"cabecalhotam"_s] - layout_[u"rodapetam"_s]) * report::kPixel;
    linesPerPage_ = std::max(1, int(body / lineHeight_));
}

int TQrNotaServico::pageCount() const
{
    // Rounds up: with 45 lines a page, 45 items take one page and 46 items take (46 + 44) / 45 =
    // 2. A document without items still gets one page for its header and footer.
    return std::max(1, int((items_.size() + size_t(linesPerPage_) - 1) / size_t(linesPerPage_)));
}

// Builds the texts of one page, counted from 0, with boxes in millimetres from the sheet's corner.
// It paints nothing and changes no member; paintPage draws the result. Header and footer come from
// the work row, the lines between from a slice of items_.
std::vector<PlacedText> TQrNotaServico::pageTexts(int page) const
{
    std::vector<PlacedText> out;
    const double headerTop = 0;
    const double bodyTop = layout_.count(u"cabecalhotam"_s) ? layout_.at(u"cabecalhotam"_s) * report::kPixel : 0;
    // The footer is measured from the lower edge: paper height less footer height. A layout
    // without a paper height puts it at 0.
    const double footerTop =
        (layout_.count(u"papelalt"_s) ? layout_.at(u"papelalt"_s) - layout_.at(u"rodapetam"_s) : 0) * report::kPixel;
    // Places one text: the prefix names its layout columns, and the band's top is added to the Top
    // stored for the field. The box is one line high, which tells paintPage not to wrap the text.
    const auto put = [&](const QString& name, const QString& prefix, double bandTop, const QString& text,
                         Qt::Alignment align = Qt::AlignLeft) {
        const Place p = place(prefix);
        out.push_back({name, text, QRectF(p.left, bandTop + p.top, p.width, lineHeight_), align});
    };
    const auto w = [&](const char* column) { return valueOf(work_, QString::fromLatin1(column)); };
    const auto num = [&](const QString& column) { return storedNumber(work_, column); };
    // Leaves the field blank when the column is empty. The totals in the footer call
    // money(num(...)) directly instead, so a missing total is printed as a zero amount on the last
    // page.
    const auto moneyOf = [&](const QString& column) { return w(column.toLatin1().constData()).isEmpty() ? QString() : money(num(column)); };

    // header
    put(u"QrNumeroNota"_s, u"Num"_s, headerTop, QrNumeroNota);
    put(u"QrVendedor"_s, u"Ven"_s, headerTop, QrVendedor);
    put(u"QrCliente"_s, u"Cli"_s, headerTop, w("Cliente"));
    put(u"QrCpfCgc"_s, u"CPF"_s, headerTop, w("CPFCGC"));
    put(u"QrEmissao"_s, u"Emt"_s, headerTop, shownDate(w("Emissao")), Qt::AlignHCenter);
    put(u"QrRetido"_s, u"Ret"_s, headerTop, moneyOf(u"Retido"_s), Qt::AlignRight);
    put(u"QrLiquido"_s, u"Liq"_s, headerTop, moneyOf(u"Liquido"_s), Qt::AlignRight);
    put(u"QrEndereco"_s, u"End"_s, headerTop, w("Endereco"));
    put(u"QrBairro"_s, u"Bai"_s, headerTop, w("Bairro"));
    put(u"QrCep"_s, u"CEP"_s, headerTop, w("CEP"));
    put(u"QrMunicipio"_s, u"Mun"_s, headerTop, w("Municipio"));
    put(u"QrUF"_s, u"UF"_s, headerTop, w("UF"));
    put(u"QrInscricaoEstadual"_s, u"Ins"_s, headerTop, w("InscricaoEstadual"));
    put(u"QrInscricaoMunicipal"_s, u"Inm"_s, headerTop, w("InscricaoMunicipal"));
    put(u"QrFormaPagamento"_s, u"FPF1"_s, headerTop, w("FormaPagamento"));
    put(u"QrExtenso"_s, u"Ext"_s, headerTop, w("Extenso"));
    // The amount in words gets a box higher than one line so that paintPage wraps it. This edits
    // the entry put last into the list, so it must stay directly after the put of QrExtenso.
    out.back().box.setHeight(59 * report::kPixel);
    // Page number, bar and page total stand at fixed places, not at places of the layout row. The
    // page index counts from 0, hence the 1 added for print.
    out.push_back({u"Pagina"_s, QString::number(page + 1), QRectF(630 * report::kPixel, 10 * report::kPixel, 36 * report::kPixel, lineHeight_), Qt::AlignRight});
    out.push_back({u"Barra"_s, u"/"_s, QRectF(668 * report::kPixel, 10 * report::kPixel, 10 * report::kPixel, lineHeight_), Qt::AlignLeft});
    out.push_back({u"TotalPaginas"_s, QString::number(pageCount()), QRectF(678 * report::kPixel, 10 * report::kPixel, 36 * report::kPixel, lineHeight_), Qt::AlignLeft});
    // Monta holds bills_ between 0 and 4, the same four slots that billSlotsOf fills. A slot
    // without a receivable gives empty texts here, and those are not drawn.
    for (int k = 1; k <= bills_; ++k) {
        const QString n = QString::number(k);
        put(u"QrFatura"_s + n, u"FT"_s + n, headerTop, valueOf(work_, u"Fatura"_s + n));
        put(u"QrValorFatura"_s + n, u"PF%1"_s.arg(n), headerTop, moneyOf(u"ValorFatura"_s + n), Qt::AlignRight);
        put(u"QrVencimentoFatura"_s + n, u"VF"_s + n, headerTop, shownDate(valueOf(work_, u"VencimentoFatura"_s + n)), Qt::AlignHCenter);
    }

    // item lines
    const size_t from = size_t(page) * size_t(linesPerPage_);
    // With 45 lines a page, page index 1 takes the items 45 to 89, and the second test ends the
    // loop early on a last page that is not full. The line's top counts from the page's first
    // item, not from the first item of the document.
    for (size_t i = from; i < items_.size() && i < from + size_t(linesPerPage_); ++i) {
        const auto& item = items_[i];
        const double top = bodyTop + double(i - from) * lineHeight_;
        const auto line = [&](const QString& name, const QString& prefix, const QString& text, Qt::Alignment align) {
            const Place p = place(prefix);
            out.push_back({name, text, QRectF(p.left, top, p.width, lineHeight_), align});
        };
        // Acrescimo is a percentage on top of the price: 9.99 with 5 gives 10.4895. A null
        // Acrescimo reads as 0 and leaves the price as stored.
        const double price = storedNumber(item, u"PrecoVenda"_s) * (1 + storedNumber(item, u"Acrescimo"_s) / 100);
        const QString shownPrice = money(price);
        const double unit = storedNumber(item, u"PrecoUnitario"_s);
        const double qty = storedNumber(item, u"Qtde"_s);
        line(u"QrCodigo"_s, u"Cod"_s, valueOf(item, u"Codigo"_s), Qt::AlignLeft);
        line(u"QrDescricao"_s, u"CDE"_s, valueOf(item, u"Detalhada"_s), Qt::AlignLeft);
        line(u"QrUnidade"_s, u"CUN"_s, valueOf(item, u"Unidade"_s), Qt::AlignLeft);
        line(u"QrQtde"_s, u"CQT"_s, shell::FormatGeneral(qty), Qt::AlignRight);
        line(u"QrPrecoVenda"_s, u"CUT"_s, shownPrice, Qt::AlignRight);
        // The total is worked from the price as printed, not from the exact one, so a reader can
        // check it: 10.4895 shows as 10,49, and 100 units give 1.049,00 where the exact price
        // would give 1.048,95. A unit price above 0 takes precedence over the shown price.
        line(u"QrPrecoTotal"_s, u"CVT"_s, money(qty * (unit > 0 ? unit : shell::ParseFloatText(shownPrice))), Qt::AlignRight);
    }

    // footer
    const bool last = page + 1 >= pageCount();
    // The configured number of decimals applies to the value of the services; the other amounts of
    // this form go through money with two.
    const int decimals = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    // Iss, Irrf, service value and total are printed on the last page and covered on those before
    // it. Discount and stub total below are not tied to the last page and print wherever the
    // column has a value.
    put(u"QrIss"_s, u"Iss"_s, footerTop, last ? money(num(u"Iss"_s)) : kCovered, Qt::AlignRight);
    put(u"QrIrrfNome"_s, u"IrrfNome"_s, footerTop, u"IRRF"_s);
    put(u"QrIrrf"_s, u"Irrf"_s, footerTop, last ? money(num(u"Irrf"_s)) : kCovered, Qt::AlignRight);
    put(u"QrValorServicos"_s, u"VLS"_s, footerTop, last ? shell::FormatNumberText(num(u"ValorServicos"_s), decimals) : kCovered, Qt::AlignRight);
    put(u"QrValorTotal"_s, u"VLT"_s, footerTop, last ? money(num(u"ValorTotal"_s)) : kCovered, Qt::AlignRight);
    put(u"QrDescontoTotal"_s, u"Desc"_s, footerTop, moneyOf(u"DescontoTotal"_s), Qt::AlignRight);
    put(u"QrTotalCanhoto"_s, u"Tot"_s, footerTop, moneyOf(u"TotalCanhoto"_s), Qt::AlignRight);
    put(u"QrObservacao"_s, u"Obs"_s, footerTop, w("Observacao"));
    put(u"QrNumeroNota2"_s, u"Num1"_s, footerTop, QrNumeroNota2);
    put(u"QrFormaPagamento1"_s, u"FPD1"_s, footerTop, w("FormaPagamento1"));
    for (int k = 1; k <= bills_; ++k) {
        const QString n = QString::number(k);
        put(u"QrDuplicata"_s + n, u"DP"_s + n, footerTop, valueOf(work_, u"Duplicata"_s + n));
        put(u"QrVencimentoDuplicata"_s + n, u"VD"_s + n, footerTop, shownDate(valueOf(work_, u"VencimentoDuplicata"_s + n)), Qt::AlignHCenter);
        // every duplicate with the money mask, the third included
        put(u"QrValorDuplicata"_s + n, u"PD%1"_s.arg(n), footerTop, moneyOf(u"ValorDuplicata"_s + n), Qt::AlignRight);
    }
    // Each pair joins a layout prefix to the impnfs column printed there. The columns are the ones
    // addTypedTaxes writes, so a new tax needs an entry in both lists, and the work table and the
    // layout need its columns.
    const std::pair<const char*, const char*> taxes[] = {
        {"Issbase", "BaseIss"},          {"Irrfal", "Irrfaliquota"},     {"issal", "issaliquota"},   {"inssvl", "inssvalor"},
        {"inssal", "inssaliquota"},      {"Pisvl", "Pisvalor"},          {"Pisal", "Pisaliquota"},   {"Cofinsvl", "Cofinsvalor"},
        {"Cofinsal", "Cofinsaliquota"}, {"Csllvl", "Csllvalor"},        {"Csllal", "Csllaliquota"},
    };
    for (const auto& [prefix, column] : taxes)
        put(u"Qr"_s + QString::fromLatin1(column).toLower(), QString::fromLatin1(prefix), footerTop,
            moneyOf(QString::fromLatin1(column)), Qt::AlignRight);
    return out;
}

// Draws one page of pageTexts inside the given area. Painter state is saved and restored around
// it, so the move, the scale and the font do not leak into what the caller paints next.
void TQrNotaServico::paintPage(int page, QPainter& p, const QRectF& area)
{
    p.save();
    p.translate(area.topLeft());
    p.scale(0.1, 0.1);  // tenths of a millimetre keep the font's metrics
    QFont f(fontName_);
    // The size is given in the scaled unit, tenths of a millimetre: 10 points are 10 * 0.3528 * 10
    // = 35.28, cut to 35. The lower limit of 1 is needed because Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, int(fontSize_ * 0.3528 * 10)));
    p.setFont(f);
    for (const PlacedText& t : pageTexts(page)) {
        if (t.text.isEmpty())
            continue;
        const QRectF r(t.box.x() * 10, t.box.y() * 10, std::max(t.box.width(), 1.0) * 10, t.box.height() * 10);
        // Boxes higher than one line are wrapped. A one-line box stays on one line, so a long name
        // cannot run down into the field below it.
        p.drawText(r, int(t.align | Qt::AlignTop) | (t.box.height() > lineHeight_ ? Qt::TextWordWrap : 0), t.text);
    }
    p.restore();
}

// ------------------------------------------------------------ work data

namespace {

// The document's items into detalhe, their unit from `unitColumn`.
void writeServiceItems(shell::HubContext& hub, db::Query& itens, const QString& unitColumn)
{
    // Clears before looking at the items, so a document without lines prints none rather than
    // those of the print before it.
    hub.sql().ClearWorkTable(u"Detalhe"_s, u"Tmp"_s);
    QStringList rows;
    // Each item becomes one group of values in the order of the insert's column list below; the
    // two must be changed together. The unit is cut to three characters. The open test guards a
    // query that failed to open.
    for (itens.first(); itens.isOpen() && !itens.eof(); itens.next())
        rows << u"("_s + QStringList{db::quote(itens.textOf(u"CODIGO"_s)), db::sqlNumber(itens.numberOf(u"QTDE"_s)),
                                     db::sqlNumber(itens.numberOf(u"TOTAL"_s)), db::quote(itens.textOf(u"DETALHADA"_s)),
                                     db::quote(itens.textOf(unitColumn).left(3)),
                                     db::sqlNumber(itens.numberOf(u"PRECOVENDA"_s))}
                                         .join(u',') + u")"_s;
    // The rows go in with a single insert. Without rows there is no statement, since an insert
    // with an empty values list is not valid SQL.
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into detalhe (Codigo,Qtde,Total,Detalhada,Unidade,PrecoVenda) values "_s + rows.join(u','));
    // Puts the query back on its first row, because the loop above has run it to the end and the
    // caller still owns it.
    itens.first();
}

// The customer of a display name: its columns by name, empty when none is found.
std::map<QString, QString> customerOf(shell::HubContext& hub, const QString& fantasia)
{
    // Documents and ledger rows keep the customer's display name, so the search goes by Fantasia,
    // not by a key. When nothing matches, the empty map turns the name and address fields into
    // empty texts and the print goes on.
    db::Query cliente(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(cliente, hub.ZivaraRede, u"select * from cliente where Fantasia="_s + db::quote(fantasia), true);
    return rowTexts(cliente);
}

// CPF when its first three characters read as a number other than 0, else the CNPJ.
QString cpfOrCnpj(const std::map<QString, QString>& c)
{
    const QString cpf = valueOf(c, u"CPF"_s);
    // The first three characters decide: "123" selects the CPF, while an empty field or one
    // beginning with 000 selects the CNPJ.
    return shell::ParseIntegerText(cpf.left(3)) != 0 ? cpf : valueOf(c, u"CGC"_s);
}

// The receivables of the document (recpag, else the paid ones in hstconta)
// in the four bill slots by their instalment mark. The document route takes
// only the rows numbered after the document or its invoice number.
std::vector<std::pair<QString, QString>> billSlotsOf(shell::HubContext& hub, const db::Query& venda, const QString& nf,
                                                     bool documentRoute)
{
    const QString number = venda.textOf(u"NUMERO"_s);
    // One condition serves both tables, and the order by due date matters as well: when two rows
    // carry the same instalment mark, the one due later overwrites the earlier in the slots below.
    const QString where = u" where Cliente="_s + db::quote(venda.textOf(u"CLIENTE"_s)) + u" and Empresa="_s
                          + db::quote(venda.textOf(u"EMPRESA"_s)) + u" and "_s
                          + data::ledger::documentOrInvoiceCondition(number, nf) + u" order by datavencimento"_s;
    db::Query ledger(&hub.ZivaraRede);
    hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede, u"select * from recpag"_s + where, true);
    // The two tables are not merged. A single row found in recpag is enough to leave hstconta
    // unread.
    if (!ledger.isOpen() || ledger.isEmpty())
        hub.sql().OpenQueryRetrying(ledger, hub.ZivaraRede, u"select * from hstconta"_s + where, true);
    std::map<QString, QString> found;
    // The mark is followed by the slot number, so a DOCUMENTO with "F02" in it fills slot 2 on the
    // document route. The bill route asks for the hyphen in front as well.
    const QString mark = documentRoute ? u"F0"_s : u"-F0"_s;
    for (ledger.first(); ledger.isOpen() && !ledger.eof(); ledger.next()) {
        const QString doc = ledger.textOf(u"DOCUMENTO"_s);
        // A row passes when its first 14 characters equal the document's number or when it begins
        // with the invoice number. The test for an empty nf must stay, because startsWith with an
        // empty text is true for whatever text it is asked about.
        if (documentRoute && doc.left(14) != number && (nf.isEmpty() || !doc.startsWith(nf)))
            continue;
        for (int k = 1; k <= 4; ++k) {
            if (!doc.contains(mark + QString::number(k)))
                continue;
            const QString s = QString::number(k);
            const QString due = sqlDate(ledger.fieldByName(u"DATAVENCIMENTO"_s).asDate());
            const QString value = db::sqlNumber(ledger.numberOf(u"VALORPREVISTO"_s));
            // Bill and duplicate show the same receivable, so both sets of columns get the same
            // document, due date and value. The values are finished SQL literals already, as
            // writeWorkRow expects.
            found[u"Fatura"_s + s] = found[u"Duplicata"_s + s] = db::quote(doc);
            found[u"VencimentoFatura"_s + s] = found[u"VencimentoDuplicata"_s + s] = due;
            found[u"ValorFatura"_s + s] = found[u"ValorDuplicata"_s + s] = value;
        }
    }
    // Slots without a receivable are not in the result at all, so their columns are left out of
    // the insert. The work row is cleared beforehand, so no bill of an earlier print can show
    // through.
    return {found.begin(), found.end()};
}

// The one work row of impnfs.
void writeWorkRow(shell::HubContext& hub, const std::vector<std::pair<QString, QString>>& cols)
{
    // Clears the table first because the readers take the first row they find; a second row would
    // mix two prints.
    hub.sql().ClearWorkTable(u"impnfs"_s, u"Local"_s);
    // Names and values are joined into the statement as they come. Values must therefore be SQL
    // literals already, from db::quote, db::sqlNumber or sqlDate, and a column may be given once,
    // since SQL rejects an insert that names it twice.
    QStringList names, values;
    for (const auto& [k, value] : cols) {
        names << k;
        values << value;
    }
    hub.sql().ExecLocalSql(u"insert into impnfs ("_s + names.join(u',') + u") values ("_s + values.join(u',') + u")"_s);
}

// The customer's main address and state registration, every route alike.
void addCustomerAddress(std::vector<std::pair<QString, QString>>& cols, const std::map<QString, QString>& customer)
{
    cols.push_back({u"Endereco"_s, textOrNull(streetAndNumber(valueOf(customer, u"ENDERECO"_s), valueOf(customer, u"NUMERO"_s)))});
    // Work column on the left, customer column on the right; they differ for Municipio, which is
    // read from CIDADE. The lookup ignores case, so the spelling on the right is free.
    const std::pair<const char*, const char*> columns[] = {{"Bairro", "BAIRRO"}, {"CEP", "CEP"},
                                                           {"Municipio", "CIDADE"}, {"UF", "UF"},
                                                           {"InscricaoEstadual", "INSCRICAOESTADUAL"}};
    for (const auto& [column, source] : columns)
        cols.push_back({QString::fromLatin1(column), textOrNull(valueOf(customer, QString::fromLatin1(source)))});
}

// The taxes typed on the screen, as the document and ledger routes keep them.
void addTypedTaxes(std::vector<std::pair<QString, QString>>& cols, const ServiceInvoiceInput& in)
{
    // The amounts of ISS and IRRF are not in this list. The callers add them, because ISS is
    // worked out from its rate and IRRF has a different source depending on the origin.
    const std::pair<const char*, double> taxes[] = {
        {"BaseIss", in.baseIss},         {"Irrfaliquota", in.aliquotaIrrf},   {"issaliquota", in.iss},
        {"inssvalor", in.valorInss},     {"inssaliquota", in.aliquotaInss},   {"Pisvalor", in.valorPis},
        {"Pisaliquota", in.aliquotaPis}, {"Cofinsvalor", in.valorCofins},     {"Cofinsaliquota", in.aliquotaCofins},
        {"Csllvalor", in.valorCsll},     {"Csllaliquota", in.aliquotaCsll},
    };
    for (const auto& [column, value] : taxes)
        cols.push_back({QString::fromLatin1(column), db::sqlNumber(value)});
}

// A CNPJ kept in the register's mask 99999999/9999-99 with its dots; any
// other text as stored.
QString punctuatedCnpj(const QString& cnpj)
{
    // Eight digits and a slash at the start are the sign of the form without dots. A number that
    // has its dots, or a text in another shape, does not match and passes through unchanged.
    static const QRegularExpression bare(u"^\\d{8}/"_s);
    if (!bare.match(cnpj).hasMatch())
        return cnpj;
    // Cuts at 2, 5 and 8: "12345678/0001-00" becomes "12.345.678/0001-00".
    return cnpj.mid(0, 2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + cnpj.mid(8, 8);
}

} // namespace

// Fills both work tables for a document and sets the fields of the form that do not come from
// them. The venda query must stand on the document's row. The caller runs Monta afterwards, since
// Monta copies the tables into the form.
void ColocaDadosNFS(shell::HubContext& hub, const ServiceInvoiceInput& in, const db::Query& venda, db::Query& itens,
                    const QString& nf, TQrNotaServico& form)
{
    const auto v = [&](const QString& c) { return venda.textOf(c); };
    writeServiceItems(hub, itens, u"UNIDADE"_s);
    const auto customer = customerOf(hub, v(u"CLIENTE"_s));
    const auto c = [&](const QString& col) { return valueOf(customer, col); };

    const double total = venda.numberOf(u"TOTAL"_s);
    // On this route ICMSFRETE is read as the amount withheld: with a total of 1000 and 15
    // withheld, Retido is 15 and Liquido 985. A service order takes the same amount as Irrf; other
    // origins take the one typed on the screen.
    const double withheld = venda.numberOf(u"ICMSFRETE"_s);
    std::vector<std::pair<QString, QString>> cols{
        {u"NumeroNota"_s, db::quote(shell::FormatZeroPadded(noteNumberOf(nf), 8))},
        {u"Numero"_s, db::quote(v(u"NUMERO"_s))},
        {u"Cliente"_s, textOrNull(c(u"NOME"_s))},
        {u"CPFCGC"_s, textOrNull(cpfOrCnpj(customer))},
        {u"Emissao"_s, sqlDate(QDate::fromString(in.emissao, u"dd/MM/yyyy"_s))},
        {u"InscricaoMunicipal"_s, textOrNull(c(u"INSCRICAOMUNICIPAL"_s))},
        {u"Irrf"_s, db::sqlNumber(in.origem == data::kind::ServiceOrder ? withheld : in.valorIrrf)},
        {u"ValorServicos"_s, db::sqlNumber(total)},
        {u"ValorTotal"_s, db::sqlNumber(total)},
        {u"Extenso"_s, db::quote(shell::SpellAmount(total).toUpper())},
        {u"Retido"_s, db::sqlNumber(withheld)},
        {u"Liquido"_s, db::sqlNumber(total - withheld)},
        {u"TotalCanhoto"_s, db::sqlNumber(total)},
        {u"Observacao"_s, db::quote(v(u"OBSERVACAO"_s))},
    };
    addCustomerAddress(cols, customer);
    addTypedTaxes(cols, in);
    // The tax is rate times base: 5 on a base of 800 gives 40. A base of 0 falls back to the
    // document's total. Without a rate the column is left out.
    if (in.iss > 0)
        cols.push_back({u"Iss"_s, db::sqlNumber(in.iss * (in.baseIss > 0 ? in.baseIss : total) / 100)});
    for (auto& slot : billSlotsOf(hub, venda, nf, true))
        cols.push_back(std::move(slot));
    writeWorkRow(hub, cols);

    // The form shows the number as it was typed, while NumeroNota in the work row holds the digits
    // of nf, formatted to 8 places.
    form.QrNumeroNota = form.QrNumeroNota2 = in.numero;
    form.QrVendedor = v(u"VENDEDOR"_s);
}

// Fills the work tables for the invoice with bill. It differs from the document route in carrying
// two addresses, the customer's own and the one for the bill, and the workstation's fixed texts.
// The caller runs ConfigNota next.
void ColocaDadosNFSF(shell::HubContext& hub, const ServiceInvoiceInput& in, const db::Query& venda, db::Query& itens,
                     const QString& nf, TQrServicoFatura& form)
{
    const auto v = [&](const QString& c) { return venda.textOf(c); };
    // the unit column carries the item's tax status on this form
    writeServiceItems(hub, itens, u"SITTRIB"_s);
    const auto customer = customerOf(hub, v(u"CLIENTE"_s));
    const auto c = [&](const QString& col) { return valueOf(customer, col); };
    // the bill goes to the billing address, unless trade and legal names agree
    const bool billing = c(u"FANTASIA"_s) != c(u"NOME"_s);
    // Picks the billing column or the main one for the whole address at once. An empty billing
    // column stays empty on the bill; single fields do not fall back to the main address.
    const auto bill = [&](const QString& main, const QString& cob) { return textOrNull(c(billing ? cob : main)); };
    // Service name, remarks and interest rate come from the stored row, not from the screen.
    // PreviewFiscalClick saves the typed texts there before it prints, and this read depends on
    // that order.
    db::Query nsf(&hub.ZivaraLocal);
    hub.sql().OpenQueryRetrying(nsf, hub.ZivaraLocal, u"select * from confignsf"_s, true);
    const auto layoutRow = rowTexts(nsf);

    const double total = venda.numberOf(u"TOTAL"_s);
    const int decimals = shell::cfg::get(hub.settings, shell::cfg::Decimais);
    const double interest = storedNumber(layoutRow, u"JurosAtraso"_s);
    const QString cnpj = c(u"CGC"_s).trimmed();
    // Numero holds the invoice number here, not the document's own, and ConfigNota prints it as
    // the bill number. Cliente carries the trade name and CliFat the legal one. For CPFFat the
    // CNPJ comes first and the CPF fills in when there is none.
    std::vector<std::pair<QString, QString>> cols{
        {u"NumeroNota"_s, db::quote(shell::FormatZeroPadded(noteNumberOf(nf), 8))},
        {u"Numero"_s, db::quote(nf)},
        {u"Cliente"_s, textOrNull(c(u"FANTASIA"_s))},
        {u"Emissao"_s, sqlDate(QDate::fromString(in.emissao, u"dd/MM/yyyy"_s))},
        {u"ValorServicos"_s, db::sqlNumber(total)},
        {u"ValorTotal"_s, db::sqlNumber(total)},
        {u"Natureza"_s, db::quote(v(u"NATUREZA"_s).left(10))},
        {u"NomeServico"_s, db::quote(valueOf(layoutRow, u"NomeServico"_s))},
        {u"CliFat"_s, textOrNull(c(u"NOME"_s))},
        {u"CPFFat"_s, textOrNull(cnpj.isEmpty() ? c(u"CPF"_s) : punctuatedCnpj(cnpj))},
        // The billing address is typed whole; the main one has its number.
        {u"EndFat"_s, billing ? bill(u"ENDERECO"_s, u"ENDERECOCOB"_s) : textOrNull(streetAndNumber(c(u"ENDERECO"_s), c(u"NUMERO"_s)))},
        {u"BaiFat"_s, bill(u"BAIRRO"_s, u"BAIRROCOB"_s)},
        {u"CEPFat"_s, bill(u"CEP"_s, u"CEPCOB"_s)},
        {u"MunFat"_s, bill(u"CIDADE"_s, u"CIDADECOB"_s)},
        {u"UFFat"_s, bill(u"UF"_s, u"UFCOB"_s)},
        {u"Extenso"_s, db::quote(shell::SpellAmount(total).toUpper())},
    };
    addCustomerAddress(cols, customer);
    for (int i = 1; i <= 6; ++i)
        cols.push_back({u"Obs%1"_s.arg(i), db::quote(valueOf(layoutRow, u"Obs%1"_s.arg(i)))});
    if (in.origem == data::kind::ServiceOrder)
        cols.push_back({u"Irrf"_s, db::sqlNumber(venda.numberOf(u"ICMSFRETE"_s))});
    // The rate is a percentage per day of delay: 0.2 on a total of 1000 makes the line name an
    // amount of 2. Without a rate the column is left out and the form shows no such line.
    if (interest > 0)
        cols.push_back({u"Juros"_s, db::quote(u"Juros por dia de atraso:  "_s
                                              + shell::FormatNumberText(total * interest / 100, decimals))});
    // The same rule as on the document route, with the rate stored beside the amount because
    // ConfigNota prints both.
    if (in.iss > 0) {
        cols.push_back({u"Iss"_s, db::sqlNumber(in.iss * (in.baseIss > 0 ? in.baseIss : total) / 100)});
        cols.push_back({u"AliquotaIss"_s, db::sqlNumber(in.iss)});
    }
    for (auto& slot : billSlotsOf(hub, venda, nf, false))
        cols.push_back(std::move(slot));
    writeWorkRow(hub, cols);

    form.QrNumeroNota = form.QrNotaRodape = in.numero;
    form.DescontoGeral = QString::number(venda.numberOf(u"DESCONTOTOTAL"_s), 'g', 15);
}

// Reads the query from where it stands to its end and closes it, so printLedger opens it again
// before each call. Each row becomes an item of quantity 1 whose price and total are the expected
// amount.
void ColocaDadosRecPag(shell::HubContext& hub, const ServiceInvoiceInput& in, db::Query& recpag, TQrNotaServico& form)
{
    // one item per marked ledger row; the amount and the customer are the last one's
    hub.sql().ClearWorkTable(u"Detalhe"_s, u"Tmp"_s);
    QStringList rows;
    double amount = 0;
    QString fantasia;
    for (; recpag.isOpen() && !recpag.eof(); recpag.next()) {
        amount = recpag.numberOf(u"VALORPREVISTO"_s);
        fantasia = recpag.textOf(u"CLIENTE"_s);
        rows << u"(1,"_s + db::sqlNumber(amount) + u","_s + db::quote(recpag.textOf(u"HISTORICO"_s)) + u",'Und',"_s
                    + db::sqlNumber(amount) + u")"_s;
    }
    if (!rows.isEmpty())
        hub.sql().ExecTmpSql(u"insert into detalhe (Qtde,Total,Detalhada,Unidade,PrecoVenda) values "_s + rows.join(u','));
    // The customer is looked up after the loop because the name comes from the rows themselves.
    // Without rows the name is empty and the amount 0.
    const auto customer = customerOf(hub, fantasia);
    const auto c = [&](const QString& col) { return textOrNull(valueOf(customer, col)); };
    std::vector<std::pair<QString, QString>> cols{
        {u"NumeroNota"_s, db::quote(in.numero.left(8))},
        {u"Numero"_s, db::quote(in.numero)},
        {u"Cliente"_s, c(u"NOME"_s)},
        {u"CPFCGC"_s, textOrNull(cpfOrCnpj(customer))},
        {u"Emissao"_s, sqlDate(QDate::fromString(in.emissao, u"dd/MM/yyyy"_s))},
        {u"Irrf"_s, db::sqlNumber(in.valorIrrf)},
        {u"ValorServicos"_s, db::sqlNumber(amount)},
        {u"ValorTotal"_s, db::sqlNumber(amount)},
        {u"Extenso"_s, db::quote(shell::SpellAmount(amount).toUpper())},
    };
    addCustomerAddress(cols, customer);
    addTypedTaxes(cols, in);
    // The rate applies to the amount taken from the ledger; the base typed on the screen plays no
    // part on this route.
    if (in.iss > 0)
        cols.push_back({u"Iss"_s, db::sqlNumber(in.iss * amount / 100)});
    writeWorkRow(hub, cols);
    recpag.close();
    form.QrNumeroNota = form.QrNumeroNota2 = in.numero;
    form.QrVendedor.clear();
}

// ------------------------------------------------------------ TQrServicoFatura

TQrServicoFatura::TQrServicoFatura(shell::HubContext& hub) : hub_(hub) {}

// Builds finished sheets in advance, unlike Monta, which leaves the texts to be asked for page by
// page. It reads the work tables, so ColocaDadosNFSF must have run, and it must also have set
// QrNumeroNota and QrNotaRodape, which are printed from the members.
void TQrServicoFatura::ConfigNota()
{
    using report::Align;
    // Starts from no pages, since closePage appends; without this a second call would print the
    // earlier sheets again.
    pages.clear();
    db::Query nf(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(nf, hub_.ZivaraLocal, u"select * from confignf"_s, true) && !nf.isEmpty()) {
        const auto row = rowTexts(nf);
        if (!valueOf(row, u"FonteLetra"_s).trimmed().isEmpty())
            font.setFamily(valueOf(row, u"FonteLetra"_s).trimmed());
        if (shell::ParseIntegerText(valueOf(row, u"FonteSize"_s)) > 0)
            font.setPointSizeF(double(shell::ParseIntegerText(valueOf(row, u"FonteSize"_s))));
    }
    db::Query nsf(&hub_.ZivaraLocal);
    hub_.sql().OpenQueryRetrying(nsf, hub_.ZivaraLocal, u"select * from confignsf"_s, true);
    const auto layout = rowTexts(nsf);
    db::Query w(&hub_.ZivaraLocal);
    hub_.sql().OpenQueryRetrying(w, hub_.ZivaraLocal, u"select * from impnfs"_s, true);
    const auto work = rowTexts(w);
    std::vector<std::map<QString, QString>> items;
    db::Query d(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(d, hub_.Tmp, u"select * from detalhe order by recno"_s, true))
        for (d.first(); !d.eof(); d.next())
            items.push_back(rowTexts(d));

    // Positions stay in the layout's own unit here. They are not turned into millimetres as
    // TQrNotaServico::place does.
    const auto px = [&](const QString& column) { return storedNumber(layout, column); };
    setSheet(px(u"PapelAlt"_s), px(u"PapelLargura"_s));
    const int decimals = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    const auto text = [&](const char* column) { return valueOf(work, QString::fromLatin1(column)); };
    const auto money2 = [&](const char* column) { return text(column).isEmpty() ? QString() : money(storedNumber(work, QString::fromLatin1(column))); };
    // Takes the place from the columns of the group. A top of 0 or more replaces the stored one:
    // item fields pass 0 or a line offset because they are measured within their own band. The
    // default of -1 means the layout decides.
    const auto put = [&](report::FormBand& band, const QString& name, const QString& group, const QString& value,
                         Align align = Align::Left, double top = -1) {
        report::FormField& f = internal::placeField(band, name, px(group + u"Left"_s),
                                                    top >= 0 ? top : px(group + u"Top"_s), px(group + u"Width"_s), align);
        f.text = value;
    };
    // Line height at 96 dots per inch with a quarter more for spacing, rounded up: 10 points give
    // 13.33 * 1.25 = 16.67, so 17.
    const double line = std::ceil(font.pointSizeF() * 96.0 / 72.0 * 1.25);

    report::FormBand header;
    header.name = u"QrCabecalho"_s;
    header.height = px(u"CabecalhoTam"_s);
    put(header, u"QrNumeroNota"_s, u"Num"_s, QrNumeroNota);
    put(header, u"QrNatureza"_s, u"CFO"_s, text("Natureza"));
    put(header, u"QrNomeServico"_s, u"Nom"_s, text("NomeServico"));
    for (int i = 1; i <= 6; ++i)
        put(header, u"QrObs%1"_s.arg(i), u"Obs%1Cab"_s.arg(i), valueOf(work, u"Obs%1"_s.arg(i)));
    put(header, u"QrCliente"_s, u"Cli"_s, text("Cliente"));
    put(header, u"QrEmissao"_s, u"Emt"_s, shownDate(text("Emissao")), Align::Center);
    put(header, u"QrEndereco"_s, u"End"_s, text("Endereco"));
    put(header, u"QrBairro"_s, u"Bai"_s, text("Bairro"));
    put(header, u"QrCep"_s, u"CEP"_s, text("CEP"));
    put(header, u"QrMunicipio"_s, u"Mun"_s, text("Municipio"));
    put(header, u"QrUF"_s, u"UF"_s, text("UF"));

    // Header and footer are built once and copied onto each sheet, so the totals and the bill
    // stand on every page of a long invoice.
    report::FormBand footer;
    footer.name = u"QrRodape"_s;
    footer.height = px(u"RodapeTam"_s);
    put(footer, u"QrIss"_s, u"Iss"_s, money2("Iss"), Align::Right);
    put(footer, u"QrAliquota"_s, u"Ali"_s, money2("AliquotaIss"), Align::Right);
    put(footer, u"QrJuros"_s, u"Jur"_s, text("Juros"));
    // printed from the work row, so that a bill without item lines shows it too
    put(footer, u"QrValorServicos"_s, u"VLS"_s,
        text("ValorServicos").isEmpty() ? QString() : shell::FormatNumberText(storedNumber(work, u"ValorServicos"_s), decimals),
        Align::Right);
    put(footer, u"QrValorTotal"_s, u"VLT"_s, money2("ValorTotal"), Align::Right);
    put(footer, u"QrCliFat"_s, u"CliFat"_s, text("CliFat"));
    put(footer, u"QrCpfFat"_s, u"CPFFat"_s, text("CPFFat"));
    put(footer, u"QrEndFat"_s, u"EndFat"_s, text("EndFat"));
    put(footer, u"QrBaiFat"_s, u"BaiFat"_s, text("BaiFat"));
    put(footer, u"QrCepFat"_s, u"CEPFat"_s, text("CEPFat"));
    put(footer, u"QrMunFat"_s, u"MunFat"_s, text("MunFat"));
    put(footer, u"QrUfFat"_s, u"UFFat"_s, text("UFFat"));
    put(footer, u"QrInsFat"_s, u"InsFat"_s, text("InscricaoEstadual"));
    put(footer, u"QrFatura"_s, u"FTN"_s, text("Numero"));
    // This form has room for one bill, so of the four slots in the work row the first is printed.
    put(footer, u"QrDuplicata"_s, u"DPN"_s, text("Fatura1"));
    put(footer, u"QrValorFatura"_s, u"DPV"_s, money2("ValorDuplicata1"), Align::Right);
    put(footer, u"QrVencimentoFatura"_s, u"FTD"_s, shownDate(text("VencimentoDuplicata1")), Align::Center);
    // Wraps the amount in words to the width of its column at the form's font; each resulting line
    // becomes a field of its own below.
    const QStringList words = internal::wrapDescription(text("Extenso"), font.family(), int(font.pointSizeF()),
                                                        int(px(u"ExtFatWidth"_s)));
    // Lines are added while their lower edge stays within 33 units and half a line more. With a
    // line of 17 the limit is 41.5: lines end at 17 and 34, and a third at 51 is dropped. The
    // first field has no number in its name, the next is QrExtenso2.
    for (int i = 0; i < words.size() && (i + 1) * line <= 33 + line / 2; ++i)
        put(footer, u"QrExtenso"_s + (i ? QString::number(i + 1) : QString()), u"ExtFat"_s, words[i], Align::Left,
            px(u"ExtFatTop"_s) + i * line);
    put(footer, u"QrNotaRodape"_s, u"NumRod"_s, QrNotaRodape);

    // the item bands between them; the footer stands where the form has it
    const double room = std::max(line, px(u"PapelAlt"_s) - header.height - footer.height);
    // The sheet being filled. It starts with the header, and used counts the height of the item
    // bands put on it so far; closePage resets both.
    report::FormSheet sheet;
    sheet.bands.push_back(header);
    double used = 0;
    // Finishes a sheet: a spacer takes up the height the items left, so the footer lands at the
    // same place on a page with few lines. With 600 of room and 450 used it is 150 high. The sheet
    // is moved away, so a new one with its header must be set up before the next item.
    const auto closePage = [&] {
        report::FormBand spacer;
        spacer.name = u"Espaco"_s;
        spacer.height = std::max(0.0, room - used);
        sheet.bands.push_back(std::move(spacer));
        sheet.bands.push_back(footer);
        addPage(std::move(sheet));
        sheet = report::FormSheet();
        sheet.bands.push_back(header);
        used = 0;
    };
    for (const auto& item : items) {
        // The description is wrapped to its column here, before the height of the band is set,
        // because the number of lines decides that height.
        const QStringList description = internal::wrapDescription(valueOf(item, u"Detalhada"_s), font.family(),
                                                                  int(font.pointSizeF()), int(px(u"CDEWidth"_s)));
        report::FormBand body;
        body.name = u"QrCorpo"_s;
        // One line gives the minimum of 20; three lines of 17 give 51. An item without a
        // description still counts as one line, so its amounts have room.
        body.height = std::max(20.0, line * double(std::max<qsizetype>(1, description.size())));
        const double price = storedNumber(item, u"PrecoVenda"_s) * (1 + storedNumber(item, u"Acrescimo"_s) / 100);
        const QString shownPrice = shell::FormatNumberText(price, decimals);
        const double unit = storedNumber(item, u"PrecoUnitario"_s);
        const double qty = storedNumber(item, u"Qtde"_s);
        put(body, u"QrCodigo"_s, u"Cod"_s, valueOf(item, u"Codigo"_s), Align::Left, 0);
        for (qsizetype i = 0; i < description.size(); ++i)
            put(body, u"QrDescricao"_s + (i ? QString::number(i + 1) : QString()), u"CDE"_s, description[i], Align::Left,
                double(i) * line);
        put(body, u"QrUnidade"_s, u"CUN"_s, valueOf(item, u"Unidade"_s), Align::Left, 0);
        put(body, u"QrQtde"_s, u"CQT"_s, shell::FormatGeneral(qty), Align::Right, 0);
        put(body, u"QrPrecoVenda"_s, u"CUT"_s, shownPrice, Align::Right, 0);
        put(body, u"QrPrecoTotal"_s, u"CVT"_s,
            shell::FormatNumberText(qty * (unit > 0 ? unit : shell::ParseFloatText(shownPrice)), decimals), Align::Right, 0);
        // Breaks the page before a band that no longer fits, so an item is not split. The test for
        // used > 0 lets a band higher than the room go on an empty page; without it a blank page
        // would come out first.
        if (used > 0 && used + body.height > room)
            closePage();
        used += body.height;
        sheet.bands.push_back(std::move(body));
    }
    // Closes the last sheet, which the loop leaves open. With no items at all this call makes the
    // one page that carries header and footer.
    closePage();
}

// ------------------------------------------------------------ the dialog

TNotaFiscalServico::TNotaFiscalServico(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setObjectName(u"TNotaFiscalServico"_s);
    setWindowTitle(u"Complemento Nota Fiscal Serviços"_s);
    PnServico = ui::panel(this, u"PnServico"_s);
    // The event filter gives these edits their keys and focus colour; an edit made without it
    // would let Enter and Esc go to the dialog.
    const auto field = [&](const QString& name) {
        QLineEdit* e = ui::edit(PnServico, name, 90);
        e->installEventFilter(this);
        return e;
    };
    EdNumero = field(u"EdNumero"_s);
    EdEmissao = field(u"EdEmissao"_s);
    EdEmissao->setInputMask(u"99/99/9999"_s);
    EdIss = field(u"EdIss"_s);
    BaseIss = field(u"BaseIss"_s);
    AliquotaInss = field(u"AliquotaInss"_s);
    ValorInss = field(u"ValorInss"_s);
    AliquotaPis = field(u"AliquotaPis"_s);
    ValorPis = field(u"ValorPis"_s);
    AliquotaCofins = field(u"AliquotaCofins"_s);
    ValorCofins = field(u"ValorCofins"_s);
    AliquotaIrrf = field(u"AliquotaIrrf"_s);
    ValorIrrf = field(u"ValorIrrf"_s);
    AliquotaCsll = field(u"AliquotaCsll"_s);
    ValorCsll = field(u"ValorCsll"_s);
    OsInicio = field(u"OsInicio"_s);
    OsFim = field(u"OsFim"_s);
    // The texts are as wide as the window lets them be: a narrow field
    // showed the end of its text ("atura Serviço:").
    const auto wide = [&](const QString& name, int length) {
        QLineEdit* e = ui::edit(PnServico, name);
        e->installEventFilter(this);
        e->setMaxLength(length);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u'n') * 50);
        return e;
    };
    NomeServico = wide(u"NomeServico"_s, 50);
    for (int i = 0; i < 6; ++i)
        Obs[i] = wide(u"Obs"_s + QString::number(i + 1), 100);
    JurosAtraso = field(u"JurosAtraso"_s);
    PreviewFiscal = ui::button(PnServico, u"PreviewFiscal"_s, u"Previe&w"_s);
    PreviewFiscal->setToolTip(u"Preview de Nota Fiscal de Serviços"_s);
    ImprimirFiscal = ui::button(PnServico, u"ImprimirFiscal"_s, u"&Print"_s);
    ImprimirFiscal->setToolTip(u"Imprimir Nota Fiscal"_s);
    SaidaFiscal = ui::button(PnServico, u"SaidaFiscal"_s, u"Esc"_s);
    SaidaFiscal->setToolTip(u"Saída "_s);
    // Both buttons run the same routine. The flag makes a difference for the invoice with bill;
    // the other two kinds go to the preview window in either case.
    connect(PreviewFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(true); });
    connect(ImprimirFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(false); });
    connect(SaidaFiscal, &QPushButton::clicked, this, [this] { SaidaFiscalClick(); });

    auto* grid = new QGridLayout(PnServico);
    auto* title = ui::label(PnServico, u"LbTitulo"_s, u"Complemento Nota Fiscal Serviços"_s);
    grid->addWidget(title, 0, 0, 1, 4);
    const std::pair<const char*, QLineEdit*> pairs[] = {
        {"Número ", EdNumero},          {"Emissão", EdEmissao},          {"Aliquota Iss", EdIss},        {"Base Iss", BaseIss},
        {"Aliquota Inss", AliquotaInss}, {"Valor Inss", ValorInss},       {"Aliquota Pis", AliquotaPis},  {"Valor Pis", ValorPis},
        {"Aliquota Cofins", AliquotaCofins}, {"Valor Cofins", ValorCofins}, {"Aliquota IRRF", AliquotaIrrf}, {"Valor IRRF", ValorIrrf},
        {"Aliquota CSLL", AliquotaCsll}, {"Valor CSLL", ValorCsll},      {"Início", OsInicio},           {"Fim", OsFim},
        {"Juros %", JurosAtraso},
    };
    int row = 1, col = 0;
    // Two captions with their edits fill a row, in the columns 0 and 2, and the row moves on after
    // the second. The captions hold accented letters, so they are read as UTF-8.
    for (const auto& [caption, edit] : pairs) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), PnServico), row, col);
        grid->addWidget(edit, row, col + 1);
        col = col == 0 ? 2 : 0;
        if (col == 0)
            ++row;
    }
    // Seventeen pairs leave the last row half filled, with col at 2. Stepping down keeps the
    // service name from being laid over that row.
    if (col != 0)
        ++row;
    grid->addWidget(new QLabel(u"Tipo Serviço"_s, PnServico), row, 0);
    grid->addWidget(NomeServico, row, 1, 1, 3);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(u"Observação "_s + QString::number(i + 1), PnServico), ++row, 0);
        grid->addWidget(Obs[i], row, 1, 1, 3);
    }
    ++row;
    grid->addWidget(PreviewFiscal, row, 1);
    grid->addWidget(ImprimirFiscal, row, 2);
    grid->addWidget(SaidaFiscal, row, 3);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PnServico);

    // the default ISS rate
    const double iss = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao));
    // Without a positive rate in the settings the field starts at 5,00. prepare replaces either
    // value when the caller brings a rate of its own.
    EdIss->setText(iss > 0 ? shell::FormatNumberText(iss, shell::cfg::get(hub_.settings, shell::cfg::Decimais)) : u"5,00"_s);
}

TNotaFiscalServico::~TNotaFiscalServico()
{
    // A preview over the screen goes with it and must not close it then.
    for (QDialog* preview : openPreviews())
        disconnect(preview, nullptr, this, nullptr);
}

// Sees the events of the edits before they do. Returning true ends the event: Enter then moves on
// instead of pressing the dialog's default button, and Esc goes through SaidaFiscalClick, which
// also releases the queries.
bool TNotaFiscalServico::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            SaidaFiscalClick();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (edit && event->type() == QEvent::FocusIn) {
        edit->setStyleSheet(u"background-color: #FFFF80;"_s);  // light yellow while it has the focus
    } else if (edit && event->type() == QEvent::FocusOut) {
        edit->setStyleSheet(QString());
    }
    return QDialog::eventFilter(watched, event);
}

// Must run once before the dialog is shown: it stores the kind, opens the queries and ends in
// FormShow. The ledger kind fills recPag_ and leaves the document's queries null; the other kinds
// fill venda_ and vendaDet_.
void TNotaFiscalServico::prepare(const QString& kind, const QString& origin, const QString& number, const QString& emissao,
                                 const QString& iss, const QString& headerSql, const QString& linesSql)
{
    kind_ = kind;
    origin_ = origin;
    EdNumero->setText(number);
    EdEmissao->setText(emissao);
    if (!iss.isEmpty())
        EdIss->setText(iss);
    const QRegularExpression from(u"\\bfrom\\s+([A-Za-z0-9_]+)"_s, QRegularExpression::CaseInsensitiveOption);
    if (kind == kKindLedger) {
        // the ledger screen hands the statement of the rows it marked
        if (!headerSql.isEmpty()) {
            recPag_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
            hub_.sql().OpenQueryRetrying(*recPag_, hub_.ZivaraRede, headerSql, true);
        }
        FormShow();
        return;
    }
    // Takes the table's name from the statement itself: "select * from venda where ..." gives
    // "venda". numbering later needs it to write the invoice number back. Without a match the name
    // is empty.
    documentTable_ = from.match(headerSql).captured(1);
    // An empty statement leaves its pointer null. The code that prints tests the pointers first,
    // so a missing query closes the dialog rather than being read.
    if (!headerSql.isEmpty()) {
        venda_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(*venda_, hub_.ZivaraRede, headerSql, true);
    }
    if (!linesSql.isEmpty()) {
        vendaDet_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(*vendaDet_, hub_.ZivaraRede, linesSql, true);
    }
    FormShow();
}

// Fills the screen from the stored settings and the open document. prepare calls it last because
// the tax base is the document's total, which needs the query open.
void TNotaFiscalServico::FormShow()
{
    db::Query nsf(&hub_.ZivaraLocal);
    if (hub_.sql().OpenQueryRetrying(nsf, hub_.ZivaraLocal, u"select * from confignsf"_s, true) && !nsf.isEmpty()) {
        NomeServico->setText(nsf.textOf(u"NomeServico"_s));
        NomeServico->setCursorPosition(0);
        for (int i = 0; i < 6; ++i) {
            Obs[i]->setText(nsf.textOf(u"Obs"_s + QString::number(i + 1)));
            Obs[i]->setCursorPosition(0);
        }
        JurosAtraso->setText(shell::FormatNumberText(nsf.fieldByName(u"JurosAtraso"_s).asFloat(), 2));
    }
    db::Query gr(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(gr, hub_.ZivaraRede, u"select perinss,perpis,percofins,percsll,perirrf from configgr"_s, true);
    const bool document = venda_ && venda_->isOpen() && !venda_->isEmpty();
    // Without a document the base is 0, and so are the tax amounts worked from it below.
    BaseIss->setText(money(document ? venda_->fieldByName(u"TOTAL"_s).asFloat() : 0));
    const std::pair<QLineEdit*, QLineEdit*> taxes[] = {
        {AliquotaInss, ValorInss}, {AliquotaPis, ValorPis}, {AliquotaCofins, ValorCofins}, {AliquotaIrrf, ValorIrrf}, {AliquotaCsll, ValorCsll}};
    // The order follows the pairs of edits above, not the select list, where percsll comes before
    // perirrf. Reading by name makes that difference harmless, but the two arrays here must keep
    // step.
    const char* columns[] = {"perinss", "perpis", "percofins", "perirrf", "percsll"};
    for (size_t i = 0; i < std::size(taxes); ++i) {
        const double rate = gr.isOpen() && !gr.isEmpty() ? gr.fieldByName(QString::fromLatin1(columns[i])).asFloat() : 0;
        taxes[i].first->setText(money(rate));
        // The amount is worked from the texts on the screen, so it matches what the user sees: a
        // base of 1000 at 3 gives 30. It is set when the dialog opens and not worked out again
        // while the user types.
        taxes[i].second->setText(money(shell::ParseFloatText(BaseIss->text()) * shell::ParseFloatText(taxes[i].first->text()) / 100));
    }
}

// Releases the queries before closing, so the print routines must be done with them by then. It
// also runs when the preview goes; a second call finds the pointers null and changes nothing.
void TNotaFiscalServico::SaidaFiscalClick()
{
    venda_.reset();
    vendaDet_.reset();
    recPag_.reset();
    close();
}

// Decides what a print will write to the database, without writing it. The result is a plain value
// that spender copies, so it stays usable after the dialog has released its queries.
ServiceNumbering TNotaFiscalServico::numbering(qint64 typed) const
{
    ServiceNumbering n;
    const bool document = venda_ && venda_->isOpen() && !venda_->isEmpty();
    n.storedNf = document ? venda_->textOf(u"NF"_s).trimmed() : QString();
    n.typed = typed;
    // A document printed again under its own number leaves the counter alone: 123 typed against a
    // stored "000123" compares equal. Another number, or a document without one, moves the
    // counter.
    n.moveCounter = typed != noteNumberOf(n.storedNf);
    // The document gets the number when it has none yet. The table name must pass as a plain name
    // because spendServiceNumber joins it into the SQL text without quotes.
    n.stamp = document && n.storedNf.isEmpty() && kind_ != kKindLedger && db::isPlainTableName(documentTable_);
    if (kind_ == kKindLedger && recPag_ && recPag_->isOpen()) {
        // The rows listed: a number one of them has is the invoice's own
        // printed again; the rows without one take the typed number.
        QString stored;
        // Rows with nf "", "000120" and "" give two entries in ledgerRows and "000120" as the
        // stored number. When several rows carry numbers, the first one found counts.
        for (recPag_->first(); !recPag_->eof(); recPag_->next()) {
            const QString nf = recPag_->textOf(u"nf"_s).trimmed();
            if (nf.isEmpty())
                n.ledgerRows << recPag_->textOf(u"Recno"_s);
            else if (stored.isEmpty())
                stored = nf;
        }
        // The loop leaves the query past its last row, so it goes back to the first. The counter's
        // decision is then made again, since the one above was taken while the stored number was
        // still empty.
        recPag_->first();
        n.storedNf = stored;
        n.moveCounter = typed != noteNumberOf(stored);
    }
    // With the network option on, service invoices share their counter with the other invoices;
    // otherwise they have a column of their own.
    n.counter = shell::cfg::isOn(hub_, shell::cfg::networkOption::notafiscalunificada) ? u"NumNotaFiscal"_s : u"NumNotaFiscalServico"_s;
    n.table = documentTable_;
    n.numero = document ? venda_->textOf(u"NUMERO"_s) : QString();
    n.empresa = document ? venda_->textOf(u"EMPRESA"_s) : QString();
    const QString moment = shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay);
    // The moment comes from the program's own date setting, and the computer's clock steps in when
    // that text cannot be read. It is fixed here, so the rows stamped later carry one and the same
    // time.
    n.at = QDateTime::fromString(moment, u"dd/MM/yyyy HH:mm:ss"_s);
    if (!n.at.isValid())
        n.at = QDateTime::currentDateTime();
    return n;
}

bool spendServiceNumber(shell::HubContext& hub, const ServiceNumbering& n)
{
    // A plain reprint has nothing to write and counts as success, so no warning appears.
    if (!n.moveCounter && !n.stamp && n.ledgerRows.isEmpty())
        return true;
    // The writes share one run, and its result tells whether the warning below is needed. The
    // counter takes the greater number: at 150, a typed 120 leaves 150 and a typed 151 makes it
    // 151; a null counter counts as 0.
    const bool written = data::run(data::moduleOf(hub), u"Nota Fiscal Serviço"_s, [&](db::WriteStatements& w) {
        // One statement on the counter's row: a number typed below it leaves it.
        if (n.moveCounter)
            w.exec(u"update contador set "_s + n.counter + u"=greatest(coalesce("_s + n.counter + u",0),"_s
                   + QString::number(n.typed) + u')');
        if (!n.ledgerRows.isEmpty()) {
            QStringList recnos;
            for (const QString& r : n.ledgerRows)
                recnos << db::quote(r);
            // The update tests again that nf is empty, because time passes between listing the
            // rows and printing. A row that got a number meanwhile keeps it.
            w.exec(u"update recpag set nf="_s + db::quote(shell::FormatZeroPadded(n.typed, 6)) + u" where recno in ("_s
                   + recnos.join(u',') + u") and (nf is null or nf='')"_s);
        }
        if (!n.stamp)
            return;
        // The document's rows not numbered yet take the number.
        db::Query unstamped(&w.connection());
        // Selects the document's rows that still lack a number and locks them, so another
        // workstation cannot number them between this read and the changes below.
        if (!unstamped.open(u"select recno from "_s + n.table + u" where Numero="_s + db::quote(n.numero) + u" and Empresa="_s
                            + db::quote(n.empresa) + u" and (NF is null or NF='') for update"_s)) {
            w.fail(unstamped.lastErrorText(), unstamped.lastErrorNumber());
            return;
        }
        // Changes row by row, keyed by recno, through data::writeChange rather than with one
        // update. Number and emission moment are set together.
        for (unstamped.first(); !unstamped.eof(); unstamped.next())
            data::writeChange(w, {n.table,
                                  {{u"recno"_s, unstamped.field(0).asString()}},
                                  {},
                                  {{u"NF"_s, shell::FormatZeroPadded(n.typed, 6)}, {u"emissao"_s, n.at.toString(u"yyyy-MM-dd HH:mm:ss"_s)}}});
    });
    // The pages are out by the time this runs, so a failed write cannot stop them. The message
    // tells the user to check before printing again.
    if (!written)
        ui::ShowMessageBox(shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario) + u", a Nota Fiscal de Serviços "_s
                               + shell::FormatZeroPadded(n.typed, 6)
                               + u" foi impressa, mas o seu número não pôde ser gravado. Verifique antes de imprimir de novo !!!"_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    return written;
}

// Returns the callback the preview or printer runs when the pages go out. The flag is shared by
// all copies of the callback, so printing twice from one preview writes the number once. It is set
// before the write, so a failed write is not tried again. The callback holds the hub and a copy of
// the numbering but not the dialog, so it can outlive it; the hub must outlive both.
std::function<void()> TNotaFiscalServico::spender(const ServiceNumbering& numbering) const
{
    auto spent = std::make_shared<bool>(false);
    shell::HubContext& hub = hub_;
    return [&hub, numbering, spent] {
        if (*spent)
            return;
        *spent = true;
        spendServiceNumber(hub, numbering);
    };
}

// Finds the preview opened since the list was taken and ties the dialog's end to it. The list must
// come from before the print, or the new preview would be taken for an old one. When no new
// preview is open, the dialog closes at once.
void TNotaFiscalServico::closeWithPreview(const QList<QDialog*>& before)
{
    for (QDialog* d : openPreviews())
        if (!before.contains(d)) {
            connect(d, &QObject::destroyed, this, &TNotaFiscalServico::SaidaFiscalClick);
            return;
        }
    SaidaFiscalClick();
}

ServiceInvoiceInput TNotaFiscalServico::input(const QString& numero) const
{
    ServiceInvoiceInput in;
    in.numero = numero;
    // An edit with the date mask gives "//" when nothing is typed; that becomes an empty text,
    // which sqlDate later turns into NULL.
    in.emissao = EdEmissao->text().trimmed() == u"//"_s ? QString() : EdEmissao->text();
    in.origem = origin_;
    in.iss = shell::ParseFloatText(EdIss->text());
    in.baseIss = shell::ParseFloatText(BaseIss->text());
    in.aliquotaInss = shell::ParseFloatText(AliquotaInss->text());
    in.valorInss = shell::ParseFloatText(ValorInss->text());
    in.aliquotaPis = shell::ParseFloatText(AliquotaPis->text());
    in.valorPis = shell::ParseFloatText(ValorPis->text());
    in.aliquotaCofins = shell::ParseFloatText(AliquotaCofins->text());
    in.valorCofins = shell::ParseFloatText(ValorCofins->text());
    in.aliquotaIrrf = shell::ParseFloatText(AliquotaIrrf->text());
    in.valorIrrf = shell::ParseFloatText(ValorIrrf->text());
    in.aliquotaCsll = shell::ParseFloatText(AliquotaCsll->text());
    in.valorCsll = shell::ParseFloatText(ValorCsll->text());
    return in;
}

// The order is fixed: the work tables are written, ConfigNota lays the sheets out from them, and
// then the form goes to the printer or preview. The number from numbering.nf() is used for the
// search of receivables before it is stored anywhere.
void TNotaFiscalServico::printBill(const QString& mode, const ServiceNumbering& numbering)
{
    const ServiceInvoiceInput in = input(EdNumero->text());
    auto form = std::make_shared<TQrServicoFatura>(hub_);
    ColocaDadosNFSF(hub_, in, *venda_, *vendaDet_, numbering.nf(), *form);
    form->ConfigNota();
    lastBillForm_ = form;
    print::PrintOrPreviewReport(this, *form, mode, spender(numbering));
}

void TNotaFiscalServico::printLedger(const ServiceNumbering& numbering)
{
    const ServiceInvoiceInput in = input(EdNumero->text());
    // Opens the query afresh because numbering has walked through it and an earlier print has
    // closed it; ColocaDadosRecPag starts reading from the current row.
    recPag_->open();
    auto form = std::make_shared<TQrNotaServico>(hub_);
    ColocaDadosRecPag(hub_, in, *recPag_, *form);
    form->Monta();
    lastForm_ = form;
    PreVisualizaNovo(this, form, u"V"_s, {}, {}, nullptr, &hub_, spender(numbering));
}

// Takes the number as an argument, and numbering apart from it, so that the range print can pass a
// stored number together with a numbering of its own.
void TNotaFiscalServico::printDocument(const QString& numero, const ServiceNumbering& numbering)
{
    const ServiceInvoiceInput in = input(numero);
    const QString printer = shell::cfg::text(hub_.settings, shell::cfg::ImpressoraNotaFiscal);
    // An empty setting leaves the printer selection as it is.
    if (!printer.isEmpty())
        hub_.printers().SelectPrinterByName(printer);
    auto form = std::make_shared<TQrNotaServico>(hub_);
    ColocaDadosNFS(hub_, in, *venda_, *vendaDet_, numbering.nf(), *form);
    form->Monta();
    lastForm_ = form;
    PreVisualizaNovo(this, form, u"V"_s, {}, {}, nullptr, &hub_, spender(numbering));
}

// Saves the typed texts first, which ColocaDadosNFSF reads back, then checks date and number and
// chooses the route by kind. A failed check puts the focus on its field and leaves the dialog
// open, with the texts already saved.
void TNotaFiscalServico::PreviewFiscalClick(bool preview)
{
    // the texts typed for the invoice-bill stay in the workstation's row
    hub_.sql().ExecLocalSql(u"update confignsf set NomeServico="_s + db::quote(NomeServico->text()) + u", JurosAtraso="_s
                            + db::sqlNumber(shell::ParseFloatText(JurosAtraso->text())) + u", Obs1="_s + db::quote(Obs[0]->text())
                            + u", Obs2="_s + db::quote(Obs[1]->text()) + u", Obs3="_s + db::quote(Obs[2]->text()) + u", Obs4="_s
                            + db::quote(Obs[3]->text()) + u", Obs5="_s + db::quote(Obs[4]->text()) + u", Obs6="_s + db::quote(Obs[5]->text()));
    const QString date = EdEmissao->text();
    if (!date.left(1).trimmed().isEmpty() && !QDate::fromString(date, u"dd/MM/yyyy"_s).isValid()) {
        ui::ShowMessageBox(u"Verifique a data da Emissão"_s, u"Atenção"_s);
        EdEmissao->setFocus();
        return;
    }
    const qint64 typed = noteNumberOf(EdNumero->text());
    if (typed <= 0) {
        ui::ShowMessageBox(u"Informe o Número da Nota Fiscal"_s, u"Atenção"_s);
        EdNumero->setFocus();
        return;
    }
    const bool document = venda_ && vendaDet_ && venda_->isOpen();
    // A range needs the first number below the last. Empty fields or equal bounds, such as 10 and
    // 10, do not count as one, and the print goes on the usual way.
    const qint64 first = shell::ParseIntegerText(OsInicio->text()), last = shell::ParseIntegerText(OsFim->text());
    if (first < last) {
        // a range: the open document when its number lies within it
        const QString stored = document && !venda_->isEmpty() ? venda_->textOf(u"NF"_s) : QString();
        const qint64 nf = noteNumberOf(stored);
        // Works on the one document that is open: with a range from 100 to 200 a stored "000150"
        // prints, and a number outside it, or none, closes the dialog without printing.
        if (document && !stored.isEmpty() && nf >= first && nf <= last) {
            EdNumero->setText(shell::FormatZeroPadded(nf, 8));
            // a document already numbered: its print spends nothing
            ServiceNumbering kept;
            kept.storedNf = stored;
            printDocument(EdNumero->text(), kept);
            return;
        }
        SaidaFiscalClick();
        return;
    }
    // The number is spent when the pages reach the printer or a file; the
    // screen stays, its panel hidden, until its preview closes.
    const QList<QDialog*> before = openPreviews();
    // The list of previews was taken just above, before the print opens a new one. numbering is
    // called while the queries are still open, as closeWithPreview may release them.
    if ((kind_ == kKindDocument) && document) {
        PnServico->hide();
        printDocument(EdNumero->text(), numbering(typed));
        closeWithPreview(before);
        return;
    }
    // This route closes as soon as printBill returns and does not wait for a preview. The callback
    // can still write the number later because it does not use the dialog.
    if (kind_ == kKindBill && document) {
        PnServico->hide();
        printBill(preview ? u"VNF"_s : u"PNF"_s, numbering(typed));
        SaidaFiscalClick();
        return;
    }
    if (kind_ == kKindLedger && recPag_) {
        PnServico->hide();
        printLedger(numbering(typed));
        closeWithPreview(before);
        return;
    }
    SaidaFiscalClick();
}

void registerServiceInvoiceScreens()
{
    // The caller's arguments are taken by position: kind, origin, number, date, ISS rate, header
    // statement and lines statement. prepare must come before exec, since it fills the fields and
    // opens the queries. The dialog lives on the stack and goes when exec returns.
    shell::Screens::registerOpener(printing::screens::NotaServicoShow, [](const shell::ScreenRequest& r) {
        TNotaFiscalServico dialog(r.hub, r.parent);
        const auto arg = [&](int i) { return r.args.value(i); };
        dialog.prepare(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6));
        dialog.exec();
    });
}

} // namespace printing

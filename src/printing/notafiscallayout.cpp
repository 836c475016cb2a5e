// The two layouts of the goods invoice on the pre-printed form. Every place
// comes from the workstation's layout row confignf, read afresh for each
// print; the texts from the invoice row impnf and the work tables detalhe
// and servico. Each page is built here and handed to the form pages.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/notafiscalvenda.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

namespace printing::internal {

report::FormField& placeField(report::FormBand& band, const QString& name, double left, double top, double width,
                              report::Align align)
{
    report::FormField& f = band.at(name);
    f.left = left;
    f.top = top;
    f.width = width;
    f.align = align;
    f.visible = true;
    return f;
}

report::FormField& placeText(report::FormBand& band, const QString& name, const QString& text, double left, double top,
                             double width, report::Align align)
{
    report::FormField& f = placeField(band, name, left, top, width, align);
    f.text = text;
    return f;
}

namespace {

using report::FormBand;
using report::FormField;
using report::FormSheet;

const QString kMark = QStringLiteral("XXXXXXXXXXXX");
constexpr double kItemLine = 14;  // pixels: one printed line

// A column's value as text: numbers with a decimal point, dates ISO.
QString columnText(const db::Query& q, int i)
{
    const db::Field f = q.field(i);
    if (f.isNull())
        return {};
    switch (q.fieldDef(i).kind) {
    case db::FieldKind::Float:
        return QString::number(f.asFloat(), 'g', 15);
    case db::FieldKind::Date:
    case db::FieldKind::DateTime:
        return f.asDate().toString(Qt::ISODate);
    default:
        return f.asString();
    }
}

// A row read into lower-case names; NULL and absent read empty.
struct InvoiceRow {
    QHash<QString, QString> values;
    bool found = false;
    bool read(db::Connection& connection, const QString& sql)
    {
        db::Query q(&connection);
        if (!q.open(sql) || q.isEmpty())
            return false;
        take(q);
        return true;
    }
    // The query's current row.
    void take(const db::Query& q)
    {
        for (int i = 0; i < q.fieldCount(); ++i)
            values.insert(q.fieldDef(i).name.toLower(), columnText(q, i));
        found = true;
    }
    QString text(const QString& name) const { return values.value(name.toLower()); }
    int px(const QString& name) const
    {
        bool ok = false;
        const double v = text(name).toDouble(&ok);
        return ok ? int(v) : 0;
    }
    double number(const QString& name) const { return text(name).toDouble(); }
};

// A field and its void mark, over it, hidden until a page shows it.
void placeMasked(FormBand& band, const QString& name, const QString& mark, double left, double top, double width,
                 const QString& text)
{
    placeField(band, name, left, top, width, report::Align::Right).text = text;
    FormField& m = placeField(band, mark, left, top, width);
    m.text = kMark;
    m.opaque = true;
    m.visible = false;
}

// A control placed where the layout's <prefix>Left, Top and Width say,
// showing the invoice's column (none: empty).
struct Spot {
    const char* control;
    const char* prefix;
    const char* column;
};

template <size_t N>
void placeSpots(FormBand& band, const InvoiceRow& layout, const InvoiceRow& invoice, const Spot (&spots)[N])
{
    for (const Spot& s : spots) {
        const QString prefix = QLatin1String(s.prefix);
        placeField(band, QLatin1String(s.control), layout.px(prefix + QStringLiteral("Left")), layout.px(prefix + QStringLiteral("Top")),
                   layout.px(prefix + QStringLiteral("Width")))
            .text = invoice.text(QLatin1String(s.column));
    }
}

QString invoiceDateText(const QString& value)
{
    const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : value;
}

// The header: number, marks, nature, addressee, dates, notes and bills.
FormBand headerBand(const InvoiceRow& layout, const InvoiceRow& invoice, const InvoiceCaptions& c)
{
    FormBand band;
    band.name = QStringLiteral("QrCabecalho");
    band.height = layout.px(QStringLiteral("CabecalhoTam"));
    for (int n = 1; n <= 6; ++n) {
        const QString obs = QStringLiteral("Obs%1Cab").arg(n);
        FormField& f = placeField(band, obs, layout.px(obs + QStringLiteral("Left")), layout.px(obs + QStringLiteral("Top")),
                             layout.px(QStringLiteral("Obs1CabWidth")));
        f.text = invoice.text(obs);
        f.visible = !f.text.trimmed().isEmpty();
    }
    static const Spot spots[] = {
        {"QrNumeroNota", "Num", ""},       {"QrSaida", "Sai", "Saida"},         {"QrEntrada", "Ent", "Entrada"},
        {"QrNatureza", "Nat", "Natureza"}, {"QrCFOP", "CFO", "CFOP"},           {"QrCliente", "Cli", "Cliente"},
        {"QrCpfCgc", "CPF", "CPFCGC"},     {"QrEmissao", "Emt", "Emissao"},     {"QrDtSE", "DtSE", ""},
        {"QrHrSE", "HrSE", ""},            {"QrEndereco", "End", "Endereco"},   {"QrBairro", "Bai", "Bairro"},
        {"QrCep", "CEP", "CEP"},           {"QrMunicipio", "Mun", "Municipio"}, {"QrFoneFax", "Fax", "FoneFax"},
        {"QrUF", "UF", "UF"},              {"QrInscricaoEstadual", "Ins", "InscricaoEstadual"},
    };
    placeSpots(band, layout, invoice, spots);
    band.field(QStringLiteral("QrEmissao"))->text = invoiceDateText(invoice.text(QStringLiteral("Emissao")));
    band.field(QStringLiteral("QrDtSE"))->text = c.dataES;
    band.field(QStringLiteral("QrDtSE"))->autoWidth = true;
    band.field(QStringLiteral("QrHrSE"))->text = c.horaES;
    band.field(QStringLiteral("QrHrSE"))->autoWidth = true;

    // Bill slot n prints when QtdeFaturas is n or more; its number only
    // when the layout asks for it.
    const int billSlots = std::min(6, int(shell::ParseIntegerText(layout.text(QStringLiteral("QtdeFaturas")))));
    const bool numbers = layout.text(QStringLiteral("ImprimeDocumentoNFiscal")) == QStringLiteral("T");
    for (int n = 1; n <= billSlots; ++n) {
        FormField& bill = placeField(band, QStringLiteral("QrFatura%1").arg(n), layout.px(QStringLiteral("FT%1Left").arg(n)),
                                layout.px(QStringLiteral("FT%1Top").arg(n)), layout.px(QStringLiteral("FT1Width")));
        bill.text = invoice.text(QStringLiteral("Fatura%1").arg(n));
        bill.visible = numbers;
        FormField& due = placeField(band, QStringLiteral("QrVencimentoFatura%1").arg(n), layout.px(QStringLiteral("VF%1Left").arg(n)),
                               layout.px(QStringLiteral("VF%1Top").arg(n)), 0, report::Align::Center);
        due.autoWidth = true;
        due.text = invoiceDateText(invoice.text(QStringLiteral("VencimentoFatura%1").arg(n)));
        const QString amount = invoice.text(QStringLiteral("ValorFatura%1").arg(n));
        placeField(band, QStringLiteral("QrValorFatura%1").arg(n), layout.px(QStringLiteral("PF%1Left").arg(n)),
              layout.px(QStringLiteral("PF%1Top").arg(n)), layout.px(QStringLiteral("PF1Width")), report::Align::Right)
            .text = amount.isEmpty() ? QString() : invoiceMoney(amount.toDouble(), 2);
    }
    return band;
}

// The footer: the tax box with its marks, the carrier, the observations,
// the number and the issue date again.
FormBand footerBand(const InvoiceRow& layout, const InvoiceRow& invoice, int decimals)
{
    FormBand band;
    band.name = QStringLiteral("QrRodape");
    band.height = layout.px(QStringLiteral("RodapeTam"));
    band.atBottom = true;
    static const Spot totals[] = {
        {"QrBaseIcms", "BIc", "BaseIcms"},         {"QrValorIcms", "Icm", "ValorIcms"},
        {"QrBaseIcmsSubs", "BIS", "BaseIcmsSubs"}, {"QrValorIcmsSubs", "VIS", "ValorIcmsSubs"},
        {"QrValorProdutos", "VLP", "ValorProdutos"}, {"QrValorFrete", "VLF", "ValorFrete"},
        {"QrValorSeguro", "VLS", "ValorSeguro"},   {"QrOutrasDespesas", "OUT", "OutrasDespesas"},
        {"QrValorIpi", "IPI", "ValorIPI"},         {"QrValorTotal", "VLT", "ValorTotal"},
    };
    int i = 0;
    for (const Spot& t : totals) {
        const QString prefix = QLatin1String(t.prefix);
        const QString v = invoice.text(QLatin1String(t.column));
        placeMasked(band, QLatin1String(t.control), QStringLiteral("Ast%1").arg(++i), layout.px(prefix + QStringLiteral("Left")),
                    layout.px(prefix + QStringLiteral("Top")), layout.px(prefix + QStringLiteral("Width")),
                    invoiceMoney(v.toDouble(), decimals));
    }
    static const Spot carrier[] = {
        {"QrTransNome", "TNM", "TransNome"},   {"QrFrete", "TEM", "Frete"},         {"QrPlaca", "TPL", "Placa"},
        {"QrUF1", "TUA", "UF1"},               {"QrTRansCgc", "TCG", "TransCGC"},   {"QrTransEnd", "TEN", "TransEnd"},
        {"QrTransMun", "TMN", "TransMun"},     {"QrUF2", "TUB", "UF2"},             {"QrTransInsc", "TIN", "TransInsc"},
        {"QrQuantidade", "TQT", "TransQtde"},  {"QrEspecie", "TES", "TransEspecie"}, {"QrMarca", "TMA", "TransMarca"},
        {"QrNumero", "TNU", "TransNumero"},    {"QrPesoBruto", "TPB", "TransPesoBruto"},
        {"QrPesoLiquido", "TPS", "TransPesoLiquido"}, {"QrNumeroNota2", "NNB", ""},
    };
    placeSpots(band, layout, invoice, carrier);
    for (int n = 1; n <= 6; ++n)
        placeField(band, QStringLiteral("QrObs%1").arg(n), layout.px(QStringLiteral("Ob%1Left").arg(n)),
              layout.px(QStringLiteral("Ob%1Top").arg(n)), layout.px(QStringLiteral("Ob1Width")))
            .text = invoice.text(QStringLiteral("Obs%1").arg(n));
    FormField& date = placeField(band, QStringLiteral("QrDataEmissaoRodape"), layout.px(QStringLiteral("RodEmiLeft")),
                            layout.px(QStringLiteral("RodEmiTop")), 0);
    date.autoWidth = true;
    date.text = invoiceDateText(invoice.text(QStringLiteral("Emissao")));
    return band;
}

// The services band: four lines and the ISS figures, placed from the
// layout (or from the form's own places when it prints no services area).
FormBand serviceBand(const InvoiceRow& layout, bool placed)
{
    FormBand band;
    band.name = QStringLiteral("QrServico");
    band.atBottom = true;
    band.height = placed ? layout.px(QStringLiteral("ServicoTam")) : 99;
    auto px = [&](const QString& name, int design) { return placed ? layout.px(name) : design; };
    static const int designTops[] = {10, 30, 50, 70};
    for (int j = 1; j <= 4; ++j) {
        const int top = px(QStringLiteral("CodSer%1Top").arg(j), designTops[j - 1]);
        placeField(band, QStringLiteral("QrCodSer%1").arg(j), px(QStringLiteral("CodSer1Left"), 16), top, px(QStringLiteral("CodSer1Width"), 63)).visible = false;
        placeField(band, QStringLiteral("QrDescSer%1").arg(j), px(QStringLiteral("DescSer1Left"), 92), top, px(QStringLiteral("DescSer1Width"), 261)).visible = false;
        placeField(band, QStringLiteral("QrValSer%1").arg(j), px(QStringLiteral("ValSer1Left"), 374), top, px(QStringLiteral("ValSer1Width"), 95),
              report::Align::Right).visible = false;
        placeField(band, QStringLiteral("QrTotSer%1").arg(j), px(QStringLiteral("TotSer1Left"), 512), top, px(QStringLiteral("TotSer1Width"), 74),
              report::Align::Right).visible = false;
        FormField& q = placeField(band, QStringLiteral("QrQtdSer%1").arg(j), px(QStringLiteral("QtdSer1Left"), 588), top, 0);
        q.autoWidth = true;
        q.visible = false;
        FormField& u = placeField(band, QStringLiteral("QrUndSer%1").arg(j), px(QStringLiteral("UndSer1Left"), 634), top, 0);
        u.autoWidth = true;
        u.visible = false;
    }
    struct Total {
        const char* control;
        const char* prefix;
        int left, top, width;
    };
    static const Total totals[] = {{"QrAliqIss", "AliqIss", 672, 0, 74},
                                   {"QrBaseIss", "BaseIss", 672, 18, 74},
                                   {"QrIss", "Iss", 672, 46, 74},
                                   {"QrTotalServico", "TotalServico", 672, 70, 74}};
    int i = 0;
    for (const Total& t : totals) {
        const QString prefix = QLatin1String(t.prefix);
        // The ISS rate has no width of its own in the layout.
        const int width = i == 0 ? t.width : px(prefix + QStringLiteral("Width"), t.width);
        ++i;
        if (placed)
            placeMasked(band, QLatin1String(t.control), QStringLiteral("Qrx%1").arg(i), layout.px(prefix + QStringLiteral("Left")),
                        layout.px(prefix + QStringLiteral("Top")), width, QString());
        else
            placeMasked(band, QLatin1String(t.control), QStringLiteral("Qrx%1").arg(i), t.left, t.top, width, QString());
        band.field(QLatin1String(t.control))->visible = false;
    }
    return band;
}

// The service lines of a page: up to four rows, from `next` on.
void fillServices(FormBand& band, const std::vector<InvoiceRow>& services, size_t& next, int decimals)
{
    for (int j = 1; j <= 4; ++j) {
        for (const char* k : {"QrCodSer", "QrDescSer", "QrValSer", "QrTotSer", "QrQtdSer", "QrUndSer"})
            band.field(QLatin1String(k) + QString::number(j))->text.clear();
    }
    for (int j = 1; j <= 4 && next < services.size(); ++j, ++next) {
        const InvoiceRow& s = services[next];
        const QString n = QString::number(j);
        band.field(QStringLiteral("QrCodSer") + n)->text = s.text(QStringLiteral("Codigo"));
        band.field(QStringLiteral("QrDescSer") + n)->text = s.text(QStringLiteral("Descricao"));
        // Line 2 of the printed form always takes two decimals.
        band.field(QStringLiteral("QrValSer") + n)->text = invoiceMoney(s.number(QStringLiteral("PrecoVenda")), j == 2 ? 2 : decimals);
        band.field(QStringLiteral("QrTotSer") + n)->text = invoiceMoney(s.number(QStringLiteral("Total")), decimals);
        band.field(QStringLiteral("QrUndSer") + n)->text = s.text(QStringLiteral("Unidade"));
        band.field(QStringLiteral("QrQtdSer") + n)->text = shell::FormatGeneral(s.number(QStringLiteral("Qtde")));
        for (const char* k : {"QrCodSer", "QrDescSer", "QrValSer", "QrTotSer", "QrQtdSer", "QrUndSer"})
            band.field(QLatin1String(k) + n)->visible = true;
    }
}

// The ISS figures: base the services with ISS, the tax at the rate, and all
// services; cleared when there are none.
void setServiceTotals(FormBand& band, const QString& rate, const std::vector<InvoiceRow>& services, int decimals)
{
    double withIss = 0, withoutIss = 0;
    for (const InvoiceRow& s : services)
        (s.number(QStringLiteral("iss")) > 0 ? withIss : withoutIss) += s.number(QStringLiteral("Total"));
    const bool any = withIss + withoutIss > 0;
    const double r = shell::ParseFloatText(rate);
    band.field(QStringLiteral("QrAliqIss"))->text = any ? invoiceMoney(r, decimals) : QString();
    band.field(QStringLiteral("QrBaseIss"))->text = any ? invoiceMoney(withIss, decimals) : QString();
    band.field(QStringLiteral("QrIss"))->text = any ? invoiceMoney(r * withIss / 100.0, decimals) : QString();
    band.field(QStringLiteral("QrTotalServico"))->text = any ? invoiceMoney(withIss + withoutIss, decimals) : QString();
    for (const char* k : {"QrAliqIss", "QrBaseIss", "QrIss", "QrTotalServico"})
        band.field(QLatin1String(k))->visible = any;
}

// The void marks of a page: every total crossed out on every page but the
// last; a Simples Nacional company never prints its tax figures.
void markPage(FormSheet& sheet, bool last, bool serviceMarks, bool simplesNacional)
{
    FormBand* footer = sheet.band(QStringLiteral("QrRodape"));
    FormBand* services = sheet.band(QStringLiteral("QrServico"));
    for (int i = 1; i <= 10; ++i)
        footer->field(QStringLiteral("Ast%1").arg(i))->visible = !last;
    for (int i = 1; i <= 4; ++i)
        services->field(QStringLiteral("Qrx%1").arg(i))->visible = !last && serviceMarks;
    if (simplesNacional) {
        for (int i : {1, 2, 3, 4, 9})
            footer->field(QStringLiteral("Ast%1").arg(i))->visible = true;
        for (int i : {1, 2, 3})
            services->field(QStringLiteral("Qrx%1").arg(i))->visible = true;
    }
}

std::vector<InvoiceRow> readInvoiceRows(db::Connection& connection, const QString& sql)
{
    std::vector<InvoiceRow> rows;
    db::Query q(&connection);
    if (!q.open(sql))
        return rows;
    for (q.first(); !q.eof(); q.next()) {
        InvoiceRow r;
        r.take(q);
        rows.push_back(std::move(r));
    }
    return rows;
}

// What both layouts print: the layout row, the invoice row, the items and
// the services.
struct InvoiceSources {
    InvoiceRow layout, invoice;
    std::vector<InvoiceRow> items, services;
    // False when the workstation has no layout row.
    bool read(shell::HubContext& hub)
    {
        if (!layout.read(hub.ZivaraLocal, QStringLiteral("select * from confignf limit 1")))
            return false;
        invoice.read(hub.ZivaraLocal, QStringLiteral("select * from impnf limit 1"));
        items = readInvoiceRows(hub.Tmp, QStringLiteral("select * from detalhe"));
        // An item of a product without a detailed description prints the
        // product's description: an invoice line never goes unnamed.
        for (InvoiceRow& item : items) {
            const QString code = item.text(QStringLiteral("Codigo")).trimmed();
            if (!item.text(QStringLiteral("Detalhada")).trimmed().isEmpty() || code.isEmpty())
                continue;
            const QString company = item.text(QStringLiteral("Empresa")).trimmed();
            db::Query product(&hub.ZivaraRede);
            if (product.open(QStringLiteral("select Descricao from estoque where Codigo=") + db::quote(code)
                             + (company.isEmpty() ? QString() : QStringLiteral(" and Empresa=") + db::quote(company))
                             + QStringLiteral(" limit 1"))
                && !product.isEmpty())
                item.values.insert(QStringLiteral("detalhada"), product.field(0).asString());
        }
        services = readInvoiceRows(hub.Tmp, QStringLiteral("select * from servico"));
        return true;
    }
};

// A page before its items: the header, the empty body, the services band
// given and the footer.
FormSheet invoiceSheet(const InvoiceSources& in, const InvoiceCaptions& c, FormBand services)
{
    FormSheet sheet;
    sheet.bands.push_back(headerBand(in.layout, in.invoice, c));
    FormBand body;
    body.name = QStringLiteral("QrCorpo");
    sheet.bands.push_back(body);
    sheet.bands.push_back(std::move(services));
    sheet.bands.push_back(footerBand(in.layout, in.invoice, c.decimals));
    return sheet;
}

// The page's number (and count) in the header and the footer.
void numberPage(FormSheet& sheet, const QString& text)
{
    sheet.band(QStringLiteral("QrCabecalho"))->field(QStringLiteral("QrNumeroNota"))->text = text;
    sheet.band(QStringLiteral("QrRodape"))->field(QStringLiteral("QrNumeroNota2"))->text = text;
}

std::unique_ptr<report::FormPages> newForm(const InvoiceRow& layout)
{
    auto form = std::make_unique<report::FormPages>();
    form->font = QFont(layout.text(QStringLiteral("FonteLetra")).isEmpty() ? QStringLiteral("Arial") : layout.text(QStringLiteral("FonteLetra")));
    form->font.setPointSize(std::max(5, layout.px(QStringLiteral("FonteSize"))));
    form->setSheet(layout.number(QStringLiteral("PapelAlt")), layout.px(QStringLiteral("PapelLargura")));
    return form;
}

// One item line of the body band at `top`.
struct ItemColumn {
    const char* control;
    const char* prefix;
    report::Align align;
};
const ItemColumn kItemColumns[] = {
    {"QrCodigo", "CCD", report::Align::Left},    {"QrDescricao", "CDE", report::Align::Left},
    {"QrTributaria", "CST", report::Align::Left}, {"QrUnidade", "CUN", report::Align::Left},
    {"QrQtde", "CQT", report::Align::Right},     {"QrPrecoVenda", "CUT", report::Align::Right},
    {"QrPrecoTotal", "CVT", report::Align::Right}, {"QrClassificacaoFiscal", "CF", report::Align::Right},
    {"QrIcms", "CIC", report::Align::Right},     {"QrIPIP", "IPIP", report::Align::Right},
    {"QrIpiValor", "IPIV", report::Align::Right},
};

QString positiveGeneral(double v) { return v > 0 ? shell::FormatGeneral(v) : QString(); }

// An item's value in its column (by its control), placed from the layout,
// named `name`, on the body line at `top`.
FormField& putItem(FormBand& body, const InvoiceRow& layout, const char* control, const QString& name, double top,
                   const QString& text)
{
    const ItemColumn* col = std::find_if(std::begin(kItemColumns), std::end(kItemColumns),
                                         [control](const ItemColumn& c) { return qstrcmp(c.control, control) == 0; });
    Q_ASSERT(col != std::end(kItemColumns));
    FormField f;
    f.name = name;
    f.left = layout.px(QLatin1String(col->prefix) + QStringLiteral("Left"));
    f.width = layout.px(QLatin1String(col->prefix) + QStringLiteral("Width"));
    f.top = top;
    f.align = col->align;
    f.text = text;
    body.fields.push_back(f);
    return body.fields.back();
}

// A Simples Nacional company prints no ICMS rate: a mark over its cell.
void markIcms(FormBand& body, const InvoiceRow& layout, const QString& name, double top)
{
    FormField& mark = putItem(body, layout, "QrIcms", name, top, kMark);
    mark.opaque = true;
    mark.align = report::Align::Left;
}

} // namespace

std::unique_ptr<report::FormPages> TQrNotaFiscal(shell::HubContext& hub, const InvoiceCaptions& c)
{
    InvoiceSources in;
    if (!in.read(hub))
        return nullptr;
    const InvoiceRow& layout = in.layout;
    auto form = newForm(layout);
    const bool withServices = layout.text(QStringLiteral("ImprimeServico")) == QStringLiteral("T");

    FormBand servicesBand = serviceBand(layout, true);
    servicesBand.visible = withServices;
    if (withServices) {
        size_t next = 0;
        fillServices(servicesBand, in.services, next, c.decimals);
        setServiceTotals(servicesBand, c.aliqIss, in.services, c.decimals);
    }
    const FormSheet sheet = invoiceSheet(in, c, std::move(servicesBand));

    // The body takes what the header, services and footer leave; items go
    // on while their wrapped lines fit. The items per invoice of the
    // configuration (1 on a fresh one) only estimate the pages: the form
    // holds what its layout holds.
    const double paper = QPageLayout(form->pageSize, form->orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).height()
                         * report::kFormPixelsPerMm;
    const double room = paper - layout.px(QStringLiteral("CabecalhoTam")) - layout.px(QStringLiteral("RodapeTam"))
                        - (withServices ? layout.px(QStringLiteral("ServicoTam")) : 0);
    const int linesPerPage = std::max(1, int(room / kItemLine));

    std::vector<FormSheet> pages;
    FormSheet page = sheet;
    int used = 0;
    auto bodyOf = [](FormSheet& s) { return s.band(QStringLiteral("QrCorpo")); };
    for (const InvoiceRow& item : in.items) {
        const QStringList description = wrapDescription(item.text(QStringLiteral("Detalhada")), layout.text(QStringLiteral("FonteLetra")),
                                                        layout.px(QStringLiteral("FonteSize")), layout.px(QStringLiteral("CDEWidth")));
        const int lines = int(description.size());
        if (used > 0 && used + lines > linesPerPage) {
            pages.push_back(page);
            page = sheet;
            used = 0;
        }
        FormBand& b = *bodyOf(page);
        const double top = used * kItemLine;
        auto put = [&](const char* control, const QString& text) -> FormField& {
            return putItem(b, layout, control, QLatin1String(control), top, text);
        };
        put("QrCodigo", item.text(QStringLiteral("Codigo")));
        for (int i = 0; i < lines; ++i)
            put("QrDescricao", description[i]).top = top + i * kItemLine;
        put("QrTributaria", item.text(QStringLiteral("SitTrib")));
        put("QrUnidade", item.text(QStringLiteral("Unidade")));
        put("QrQtde", shell::FormatGeneral(item.number(QStringLiteral("Qtde"))));
        put("QrClassificacaoFiscal", item.text(QStringLiteral("ClassificacaoFiscal")));
        put("QrIcms", shell::FormatGeneral(item.number(c.invertIcms ? QStringLiteral("PrecoUnitario") : QStringLiteral("ICMS"))));
        put("QrIPIP", shell::FormatGeneral(item.number(QStringLiteral("IPI"))));
        put("QrIpiValor", invoiceMoney(item.number(QStringLiteral("VLIPI")), 2));
        put("QrPrecoVenda", invoiceMoney(printedUnitPrice(item.number(QStringLiteral("PrecoVenda")), item.number(QStringLiteral("Acrescimo"))), c.decimals));
        put("QrPrecoTotal", invoiceMoney(item.number(QStringLiteral("Total")), c.decimals));
        if (c.simplesNacional)
            markIcms(b, layout, QStringLiteral("AstIcms"), top);
        used += lines;
    }
    pages.push_back(page);

    const int count = int(pages.size());
    for (int p = 0; p < count; ++p) {
        FormSheet& s = pages[size_t(p)];
        numberPage(s, pageText(c.number, p + 1, count));
        markPage(s, p == count - 1, true, c.simplesNacional);
        form->addPage(std::move(s));
    }
    return form;
}

std::unique_ptr<report::FormPages> TQrNotaFiscalServico(shell::HubContext& hub, const InvoiceCaptions& c)
{
    InvoiceSources in;
    if (!in.read(hub))
        return nullptr;
    const InvoiceRow& layout = in.layout;
    const std::vector<InvoiceRow>& items = in.items;
    const std::vector<InvoiceRow>& services = in.services;
    auto form = newForm(layout);
    const int lines = itemLinesPerPage(c.linesPerForm);
    const int count = goodsAndServicesPages(int(items.size()), int(services.size()), lines);
    const int servicePages = (int(services.size()) + 3) / 4;
    const bool placed = layout.text(QStringLiteral("ImprimeServico")) == QStringLiteral("T");

    FormBand servicesBand = serviceBand(layout, placed);
    setServiceTotals(servicesBand, c.aliqIss, services, c.decimals);
    const FormSheet sheet = invoiceSheet(in, c, std::move(servicesBand));

    size_t nextItem = 0, nextService = 0;
    for (int p = 0; p < count; ++p) {
        FormSheet page = sheet;
        FormBand& b = *page.band(QStringLiteral("QrCorpo"));
        for (int k = 1; k <= lines && nextItem < items.size(); ++k, ++nextItem) {
            const InvoiceRow& item = items[nextItem];
            const double top = 2 + 18 * (k - 1);
            const QString line = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            auto put = [&](const char* control, const QString& text) -> FormField& {
                return putItem(b, layout, control, QLatin1String(control) + line, top, text);
            };
            const double unit = printedUnitPrice(item.number(QStringLiteral("PrecoVenda")), item.number(QStringLiteral("Acrescimo")));
            put("QrCodigo", item.text(QStringLiteral("Codigo")));
            // The first line's description runs over the next columns whole.
            put("QrDescricao", item.text(QStringLiteral("Detalhada")).simplified()).autoWidth = k == 1;
            put("QrTributaria", item.text(QStringLiteral("SitTrib")));
            put("QrUnidade", item.text(QStringLiteral("Unidade")));
            put("QrQtde", shell::FormatGeneral(item.number(QStringLiteral("Qtde"))));
            put("QrClassificacaoFiscal", item.text(QStringLiteral("ClassificacaoFiscal")));
            put("QrIcms", positiveGeneral(item.number(QStringLiteral("ICMS"))));
            put("QrIPIP", positiveGeneral(item.number(QStringLiteral("IPI"))));
            const double vlipi = item.number(QStringLiteral("VLIPI"));
            put("QrIpiValor", vlipi > 0 ? invoiceMoney(vlipi, 2) : QString());
            put("QrPrecoVenda", invoiceMoney(unit, c.decimals));
            put("QrPrecoTotal", invoiceMoney(serviceFormLineTotal(item.number(QStringLiteral("PrecoVenda")), item.number(QStringLiteral("Acrescimo")),
                                                           item.number(QStringLiteral("Desconto")), item.number(QStringLiteral("Qtde")), c.decimals),
                                      c.decimals));
            if (c.simplesNacional)
                markIcms(b, layout, QStringLiteral("AstIcms") + line, top);
        }
        fillServices(*page.band(QStringLiteral("QrServico")), services, nextService, c.decimals);
        numberPage(page, pageText(c.number, p + 1, count));
        // A single page keeps its totals readable.
        markPage(page, count == 1 || p == count - 1, servicePages > 0, c.simplesNacional);
        form->addPage(std::move(page));
    }
    return form;
}

} // namespace printing::internal

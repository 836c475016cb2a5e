/*
 * Lays out three kinds of bill as sheets of bands that hold placed text fields. Each form is given
 * its data first, then Monta rebuilds its pages from that data, and painting comes last, so a
 * change to the data shows only after another Monta. TQrNotaFatura puts several bills on a sheet
 * at places read from configdp, TFaturaCompleta makes one page from one receivable, and
 * TFaturaEspecial spreads its service lines over as many pages as they need. Frames and logos are
 * not bands: paintPage draws them at fixed places before the base class paints the texts.
 */
#include "printing/api/fatura.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "printing/notafiscalvenda.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QPainter>
#include <cmath>

namespace printing {

using namespace Qt::StringLiterals;
using report::Align;
using report::FormBand;
using report::FormField;
using report::FormSheet;

namespace {

constexpr double kBillLine = 16;  // layout pixels: one printed line of the blank-paper bills

// Returns the placed field so that a caller can adjust it, as billCaption does with its automatic
// width.
FormField& billPut(FormBand& band, const QString& name, const QString& text, double left, double top, double width,
                   Align align = Align::Left)
{
    return internal::placeText(band, name, text, left, top, width, align);
}

// A fixed caption: its text is its name, as wide as it reads.
void billCaption(FormBand& band, const QString& text, double left, double top, double width = 0)
{
    FormField& f = billPut(band, text, text, left, top, width);
    f.autoWidth = width <= 0;
}

// The shop's logo stretched into a box given in layout pixels.
void paintBillLogo(QPainter& painter, const QImage& image, const QRectF& pixels)
{
    // An empty setting or an image file that cannot be read leaves a null image; the bill then
    // prints without a logo.
    if (image.isNull())
        return;
    // The painter works in millimetres, so each pixel measure is converted. The image's own
    // proportions are not kept.
    painter.drawImage(QRectF(report::formMm(pixels.x()), report::formMm(pixels.y()), report::formMm(pixels.width()),
                             report::formMm(pixels.height())),
                      image);
}

} // namespace

// Cuts the number at the first "-F": "123-F2" gives "123". A number without that mark comes back
// whole, and a lower-case "-f" does not count.
QString billNumberOf(const QString& document)
{
    const qsizetype at = document.indexOf(u"-F"_s);
    return at < 0 ? document : document.left(at);
}

// ------------------------------------------------------------ TQrNotaFatura

namespace {

// The groups of configdp, their field, alignment and factory place.
struct BillField {
    // The prefix of three configdp columns, so FTN stands for FTNLeft, FTNTop and FTNWidth. It is
    // also the key into places_ and into the texts that Monta builds.
    const char* group;
    // The name the field gets on the band.
    const char* control;
    Align align;
    int left, top, width;
};
// Each group except Ext needs an entry in Monta's texts, because texts.at() throws for a missing
// key. A group added here also needs its three columns in configdp, or ConfigNota will read no
// place for it.
const BillField kBillFields[] = {
    {"FTN", "QrFatura", Align::Left, 707, 45, 63},
    {"FTV", "QrValorFatura", Align::Right, 361, 171, 110},
    {"DPN", "QrDuplicata", Align::Left, 35, 171, 100},
    {"DPV", "QrValorDuplicata", Align::Right, 194, 171, 80},
    {"FTD", "QrVencimentoFatura", Align::Center, 665, 171, 80},
    {"Emt", "QrEmissao", Align::Center, 496, 103, 56},
    {"Cli", "QrCliente", Align::Left, 129, 258, 490},
    {"End", "QrEndereco", Align::Left, 84, 274, 250},
    {"Bai", "QrBairro", Align::Left, 348, 274, 164},
    {"Fone", "QrFone", Align::Left, 624, 274, 125},
    {"Mun", "QrMunicipio", Align::Left, 84, 291, 194},
    {"CEP", "QrCep", Align::Left, 463, 291, 75},
    {"UF", "QrUF", Align::Left, 637, 291, 20},
    {"CPF", "QrCpfCgc", Align::Left, 84, 308, 150},
    {"Ins", "QrInscricaoEstadual", Align::Left, 531, 308, 169},
    {"Ext", "QrExtenso", Align::Left, 140, 373, 560},
};
// Room for two lines of 14 pixels (28); a third would need 42.
constexpr double kExtensoHeight = 33;  // the words wrap within it
constexpr double kExtensoLine = 14;

} // namespace

// Starts from the factory places and paper, so Monta also works when ConfigNota was not called or
// found no row.
TQrNotaFatura::TQrNotaFatura()
{
    for (const BillField& f : kBillFields)
        places_[QString::fromLatin1(f.group)] = {double(f.left), double(f.top), double(f.width)};
    // Without the exact match Qt may swap a size close to a standard one for that standard size,
    // and the fields would no longer fit the form.
    pageSize = QPageSize(QSizeF(widthMm_, heightMm_), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Copies the query's rows, so Monta does not need the query again. Dates and amounts stay typed
// until Monta formats them.
void TQrNotaFatura::load(db::Query& impDup)
{
    rows.clear();
    // A query that is not open yields no rows, and Monta then makes a single page with only its
    // foot.
    for (impDup.first(); impDup.isOpen() && !impDup.eof(); impDup.next()) {
        Duplicata d;
        const auto t = [&](const char* f) { return impDup.textOf(QString::fromLatin1(f)); };
        d.Cliente = t("CLIENTE");
        d.InscricaoEstadual = t("INSCRICAOESTADUAL");
        d.CPFCGC = t("CPFCGC");
        d.Endereco = t("ENDERECO");
        d.Bairro = t("BAIRRO");
        d.CEP = t("CEP");
        d.Municipio = t("MUNICIPIO");
        d.UF = t("UF");
        d.FoneFax = t("FONEFAX");
        d.Emissao = impDup.fieldByName(u"EMISSAO"_s).asDate();
        d.VencimentoFatura = impDup.fieldByName(u"VENCIMENTOFATURA"_s).asDate();
        d.ValorFatura = impDup.numberOf(u"VALORFATURA"_s);
        d.ValorDuplicata = impDup.numberOf(u"VALORDUPLICATA"_s);
        d.Fatura = t("FATURA");
        d.Duplicata = t("DUPLICATA");
        d.Extenso = t("EXTENSO");
        rows.push_back(std::move(d));
    }
}

// Call it before Monta, which copies the places and the paper height into the pages. A refused
// read or an empty table leaves the factory layout whole.
void TQrNotaFatura::ConfigNota(db::Connection& local)
{
    db::Query q(&local);
    if (!q.open(u"select * from configdp limit 1"_s) || q.isEmpty())
        return;
    // A NULL reads as 0, as the designer wrote it.
    const auto number = [&](const QString& name) { return q.numberOf(name); };
    const double height = number(u"PapelAlt"_s), width = number(u"PapelLargura"_s);
    // A blank sheet cannot be printed on: the form keeps its factory paper.
    if (height > 0 && width > 0) {
        // Kept beside pageSize because Monta works out from the height how many bills fit on a
        // sheet.
        heightMm_ = height;
        widthMm_ = width;
        pageSize = QPageSize(QSizeF(widthMm_, heightMm_), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    // In landscape Qt would swap the two sides; portrait keeps width and height as the table gives
    // them.
    orientation = QPageLayout::Portrait;
    for (const BillField& f : kBillFields) {
        const QString g = QString::fromLatin1(f.group);
        // Once a row exists, all three numbers come from it: a NULL FTNLeft puts QrFatura at 0,
        // not at its factory 707.
        places_[g] = {number(g + u"Left"_s), number(g + u"Top"_s), number(g + u"Width"_s)};
    }
}

void TQrNotaFatura::Monta()
{
    pages.clear();
    const double pagePixels = heightMm_ * report::kFormPixelsPerMm;
    // Whole blocks that fit above the foot: 1000 free pixels and blocks of 400 would give 2. The
    // minimum of 1 covers paper shorter than one block and keeps the loop's step from being 0.
    const size_t perPage = size_t(std::max(1.0, std::floor((pagePixels - kFootHeight) / kBlockHeight)));
    // Five bills at two a page start pages at 0, 2 and 4. The second half of the test lets an
    // empty list in once, for a page without bills.
    for (size_t first = 0; first < rows.size() || (first == 0 && rows.empty()); first += perPage) {
        FormSheet sheet;
        for (size_t at = first; at < std::min(rows.size(), first + perPage); ++at) {
            const Duplicata& d = rows[at];
            const std::map<QString, QString> texts{
                {u"FTN"_s, d.Fatura},
                {u"FTV"_s, shell::FormatNumberText(d.ValorFatura, 2)},
                {u"DPN"_s, d.Duplicata},
                {u"DPV"_s, shell::FormatNumberText(d.ValorDuplicata, 2)},
                {u"FTD"_s, internal::printedDate(d.VencimentoFatura)},
                {u"Emt"_s, internal::printedDate(d.Emissao)},
                {u"Cli"_s, d.Cliente},
                {u"End"_s, d.Endereco},
                {u"Bai"_s, d.Bairro},
                {u"Fone"_s, d.FoneFax},
                {u"Mun"_s, d.Municipio},
                {u"CEP"_s, d.CEP},
                {u"UF"_s, d.UF},
                {u"CPF"_s, d.CPFCGC},
                {u"Ins"_s, d.InscricaoEstadual},
            };
            FormBand block;
            block.name = u"Detalhe"_s;
            block.height = kBlockHeight;
            for (const BillField& f : kBillFields) {
                const QString g = QString::fromLatin1(f.group);
                const Place& p = places_[g];
                const QString control = QString::fromLatin1(f.control);
                if (g == u"Ext"_s) {
                    // Wrapped to the width set in configdp, so a narrower place gives more lines,
                    // of which fewer may fit.
                    const QStringList lines = internal::wrapDescription(d.Extenso, font.family(), int(font.pointSizeF()),
                                                                        int(p.width));
                    // The first line is named QrExtenso and the second QrExtenso2, 14 pixels
                    // lower. Lines past the height are left out.
                    for (int i = 0; i < lines.size() && (i + 1) * kExtensoLine <= kExtensoHeight; ++i)
                        billPut(block, control + (i ? QString::number(i + 1) : QString()), lines[i], p.left,
                            p.top + i * kExtensoLine, p.width);
                    // Ext has no entry in texts, so it must not reach texts.at() below.
                    continue;
                }
                billPut(block, control, texts.at(g), p.left, p.top, p.width, f.align);
            }
            sheet.bands.push_back(std::move(block));
        }
        FormBand foot;
        foot.name = u"Rodape"_s;
        // This height was already taken off when perPage was worked out, so the blocks leave room
        // for it.
        foot.height = kFootHeight;
        foot.atBottom = true;
        sheet.bands.push_back(std::move(foot));
        addPage(std::move(sheet));
        if (rows.empty())
            break;
    }
}

// ------------------------------------------------------------ TFaturaCompleta

namespace {
constexpr double kCompletaLeft = 60;  // layout pixels: the left edge of the texts
}

TFaturaCompleta::TFaturaCompleta() { pageSize = QPageSize(QPageSize::A4); }

// Takes the receivable's current row, so the caller positions the query first. When the customer
// cannot be read or found, the issuer, amount and due date are still filled and the customer's
// fields are left as they were.
void TFaturaCompleta::fill(shell::HubContext& hub, const db::Query& receivable)
{
    EmpresaVenda = shell::cfg::text(hub.settings, shell::cfg::NomeEmpresa);
    QrMensagem = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa1);
    QrDados = shell::cfg::text(hub.settings, shell::cfg::EnderecoEmpresa2);
    const QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    if (!logo.isEmpty())
        Imagem = QImage(logo);
    // One value feeds both the figures and the words, so the two agree on paper.
    const double value = receivable.numberOf(u"VALORPREVISTO"_s);
    QrDocumento = receivable.textOf(u"DOCUMENTO"_s);
    QrDuplicata = QrDocumento;
    QrValor = shell::FormatNumberText(value, 2);
    // The query may lack this column, which gives a negative index; the due date is then left
    // blank.
    const int due = receivable.fieldIndex(u"DATAVENCIMENTO"_s);
    QrVencimento = due < 0 ? QString() : internal::printedDate(receivable.field(due).asDate());
    QrValorExtenso = shell::SpellAmount(value);
    // Needs EmpresaVenda from above. It is the middle of a sentence whose first and last parts are
    // captions in Monta.
    QrPagarei = u"acima que pagarei(emos) à "_s + EmpresaVenda;
    db::Query c(&hub.ZivaraRede);
    if (hub.sql().OpenQueryRetrying(c, hub.ZivaraRede,
                                    u"select fantasia,endereco,numero,cidade,uf,estado,inscricaoestadual,cgc,cpf from cliente "
                                    "where fantasia="_s + db::quote(receivable.textOf(u"CLIENTE"_s)) + u" limit 1"_s,
                                    true)
        && !c.isEmpty()) {
        QrNomeFantasia = c.textOf(u"fantasia"_s);
        QrEndereco = streetAndNumber(c.textOf(u"endereco"_s), c.textOf(u"numero"_s));
        QrCidade = c.textOf(u"cidade"_s);
        QrUf = c.textOf(u"estado"_s);
        // The place of payment is the customer's own city.
        QrPracaPagamento = QrCidade;
        // The company number wins; the personal one is used when cgc is empty or only blanks.
        QrCpfCnpj = c.textOf(u"cgc"_s).trimmed().isEmpty() ? c.textOf(u"cpf"_s) : c.textOf(u"cgc"_s);
        QrInscricaoEstadual = c.textOf(u"inscricaoestadual"_s);
    }
}

// Makes one sheet of three bands. The foot must stay the last one, since paintPage finds its
// signature line through the last band.
void TFaturaCompleta::Monta()
{
    pages.clear();
    FormSheet sheet;
    FormBand head;
    head.name = u"Cabecalho"_s;
    // paintPage's first frame ends at 20 + 95 = 115, this very height, and its second is 400 high
    // like the Titulo band. The frames do not follow the bands, so a new height has to be carried
    // over there by hand.
    head.height = 115;
    billPut(head, u"EmpresaVenda"_s, EmpresaVenda, 150, 32, 600, Align::Center);
    billPut(head, u"QrMensagem"_s, QrMensagem, 150, 56, 600, Align::Center);
    billPut(head, u"QrDados"_s, QrDados, 150, 74, 600, Align::Center);
    sheet.bands.push_back(std::move(head));

    FormBand bill;
    bill.name = u"Titulo"_s;
    bill.height = 400;
    const double x = kCompletaLeft;
    // Counts down from the top of this band, not of the page.
    double y = 10;
    billCaption(bill, u"Fatura / Duplicata"_s, x, y);
    y += kBillLine * 1.5;
    billCaption(bill, u"Fatura Número"_s, x, y);
    billCaption(bill, u"Valor R$"_s, 190, y);
    billCaption(bill, u"Duplicata"_s, 320, y);
    billCaption(bill, u"Data Vencimento"_s, 450, y);
    // This caption runs over three lines, and its last word stands on the line of the values.
    billCaption(bill, u"Para uso da"_s, 620, y);
    y += kBillLine;
    billCaption(bill, u"N. de Ordem"_s, 320, y);
    billCaption(bill, u"Instituição"_s, 620, y);
    y += kBillLine;
    billPut(bill, u"QrDocumento"_s, QrDocumento, x, y, 125);
    billPut(bill, u"QrValor"_s, QrValor, 190, y, 115, Align::Right);
    billPut(bill, u"QrDuplicata"_s, QrDuplicata, 320, y, 125);
    billPut(bill, u"QrVencimento"_s, QrVencimento, 450, y, 150, Align::Center);
    billCaption(bill, u"Financeira"_s, 620, y);
    y += kBillLine * 2;
    const double value = 200;
    // Prints at the current y, which it sees by reference, and does not move it. The caller steps
    // down, so more fields can share the line, as UF does.
    const auto row = [&](const QString& title, const QString& field, const QString& text, double width = 540) {
        billCaption(bill, title, x, y);
        billPut(bill, field, text, value, y, width);
    };
    row(u"Nome do Sacado:"_s, u"QrNomeFantasia"_s, QrNomeFantasia);
    y += kBillLine;
    row(u"Endereço:"_s, u"QrEndereco"_s, QrEndereco);
    y += kBillLine;
    // 300 wide from 200 ends at 500, which leaves room for the UF caption at 520.
    row(u"Municipio:"_s, u"QrCidade"_s, QrCidade, 300);
    billCaption(bill, u"UF:"_s, 520, y);
    billPut(bill, u"QrUf"_s, QrUf, 550, y, 100);
    y += kBillLine;
    row(u"Praça de Pagamento:"_s, u"QrPracaPagamento"_s, QrPracaPagamento);
    y += kBillLine;
    row(u"CPF / CPNPJ:"_s, u"QrCpfCnpj"_s, QrCpfCnpj, 240);
    billCaption(bill, u"Insc Est.:"_s, 460, y);
    billPut(bill, u"QrInscricaoEstadual"_s, QrInscricaoEstadual, 530, y, 200);
    y += kBillLine * 2;
    // The title is split over two lines; the words stand beside the first and have one line only.
    row(u"Valor Por"_s, u"QrValorExtenso"_s, QrValorExtenso);
    y += kBillLine;
    billCaption(bill, u"Extenso"_s, x, y);
    y += kBillLine * 2;
    billCaption(bill, u"Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância"_s, x, y);
    y += kBillLine;
    billPut(bill, u"QrPagarei"_s, QrPagarei, x, y, 680);
    y += kBillLine;
    billCaption(bill, u"na praça de vencimento acima indicados."_s, x, y);
    y += kBillLine * 2;
    billCaption(bill, u"Em            /           /              "_s, x, y);
    y += kBillLine * 2;
    // The last line of the band stands at 338, so with its 16 pixels it ends at 354 of the 400.
    billCaption(bill, u"Data do Aceite"_s, x, y);
    billCaption(bill, u"Assinatura do Sacado"_s, 460, y);
    sheet.bands.push_back(std::move(bill));

    FormBand foot;
    foot.name = u"Rodape"_s;
    foot.height = 80;
    foot.atBottom = true;
    // Centred under the signature line, which paintPage draws from 400 to 740 at 18 pixels into
    // this band.
    billPut(foot, u"FANTASIA"_s, QrNomeFantasia, 400, 20, 340, Align::Center);
    sheet.bands.push_back(std::move(foot));
    addPage(std::move(sheet));
}

void TFaturaCompleta::paintPage(int page, QPainter& painter, const QRectF& area)
{
    // The turn made for the margin text has to be undone before the base class paints, or all the
    // fields would come out rotated.
    painter.save();
    // The width is in millimetres, like all the painter's units here.
    painter.setPen(QPen(Qt::black, 0.2));
    const auto mm = [](double px) { return report::formMm(px); };
    painter.drawRect(QRectF(mm(20), mm(20), mm(754), mm(95)));
    paintBillLogo(painter, Imagem, QRectF(28, 35, 115, 65));
    painter.drawRect(QRectF(mm(20), mm(120), mm(754), mm(400)));
    // Asks for the foot's real position on the page, so the line follows the band if the paper or
    // the band height changes.
    const double foot = bandTop(pages[size_t(page)], pages[size_t(page)].bands.back());
    painter.drawLine(QPointF(mm(400), foot + mm(18)), QPointF(mm(740), foot + mm(18)));
    // The issuer signs along the left margin, upwards.
    painter.translate(mm(40), mm(500));
    // The shift comes before the turn, so the text pivots on the point 40, 500 and runs up the
    // page from there.
    painter.rotate(-90);
    QFont f = font;
    // The painter's unit is the millimetre, so this makes letters of 3 mm, not of 3 screen pixels.
    f.setPixelSize(3);
    painter.setFont(f);
    painter.drawText(QPointF(0, 0), u"  Assinatura do Emitente                         "_s);
    painter.restore();
    FormPages::paintPage(page, painter, area);
}

// ------------------------------------------------------------ TFaturaEspecial

namespace {

// Blank A4 within its margins (1,32 mm top, 17,2 mm bottom, 9,26 mm left,
// 5,56 mm right), in layout pixels.
constexpr double kEspLeft = 35, kEspTop = 5, kEspWidth = 738, kEspBottom = 65;
// The least height of the heading; Monta lets it grow when the amount in words takes many lines.
constexpr double kEspHeader = 538;
// The prices start 560 pixels from the left edge, which leaves a gap of 20 after this column.
constexpr double kEspDescription = 540;  // the services' column

} // namespace

TFaturaEspecial::TFaturaEspecial() { pageSize = QPageSize(QPageSize::A4); }

// Builds the heading and the foot first, because their heights decide how much room a page has for
// services. The services are then placed one by one, and each full page is closed with the same
// foot.
void TFaturaEspecial::Monta()
{
    pages.clear();
    // For this country the four withheld taxes and both registration numbers are left out, and the
    // tax number and postal code get other labels.
    const bool angola = pais.trimmed().compare(u"ANGOLA"_s, Qt::CaseInsensitive) == 0;
    const double x = kEspLeft;

    FormBand top;
    top.name = u"Topo"_s;
    top.height = kEspTop;
    FormBand head;
    head.name = u"Cabecalho"_s;
    billPut(head, u"QrMensagem"_s, QrMensagem, x + 210, 10, 520);
    billPut(head, u"QrDados"_s, QrDados, x + 210, 28, 520);
    billCaption(head, u"CNPJ:"_s, x + 210, 46);
    billPut(head, u"QrCNPJ"_s, QrCNPJ, x + 255, 46, 300);
    billPut(head, u"Fatura"_s, u"Fatura"_s, x, 100, kEspWidth, Align::Center);
    billCaption(head, u"Natureza:"_s, x, 126);
    billPut(head, u"QrNatureza"_s, QrNatureza, x + 70, 126, 400);
    billCaption(head, u"Número:"_s, x + 500, 126);
    billPut(head, u"QrFatura"_s, QrFatura, x + 560, 126, 178);
    billCaption(head, u"Emissão:"_s, x + 500, 142);
    billPut(head, u"QRSysData6"_s, printedAt.toString(u"dd/MM/yyyy hh:mm:ss"_s), x + 560, 142, 178);
    billCaption(head, u"Fatura Número"_s, x, 168);
    billCaption(head, u"Vencimento"_s, x + 260, 168);
    billCaption(head, u"Valor"_s, x + 480, 168);
    billPut(head, u"QrNumeroFatura"_s, QrNumeroFatura, x, 184, 240);
    billPut(head, u"QrVencimento"_s, QrVencimento, x + 260, 184, 150);
    billPut(head, u"M1"_s, moeda, x + 480, 184, 30);
    billPut(head, u"QrValorFatura"_s, QrValorFatura, x + 510, 184, 150, Align::Right);
    struct Tax {
        const char *title, *symbol, *field;
        // Refers to the form's own member, so the table is good only within this call.
        const QString& value;
    };
    const Tax taxes[] = {{"Imposto de Renda Retido na Fonte", "M2", "QrImposto", QrImposto},
                         {"C.S.L.L.", "M3", "QrCSLL", QrCSLL},
                         {"P.I.S.", "M4", "QrPIS", QrPIS},
                         {"COFINS", "M5", "QrCOFINS", QrCOFINS}};
    double y = 212;
    for (const Tax& t : taxes) {
        if (!angola) {
            billCaption(head, QString::fromUtf8(t.title), x, y);
            billPut(head, QString::fromLatin1(t.symbol), moeda, x + 480, y, 30);
            billPut(head, QString::fromLatin1(t.field), t.value, x + 510, y, 150, Align::Right);
        }
        // Steps down even when the tax is not printed, so the net amount stays at 212 + 4 * 16 =
        // 276 in both layouts.
        y += kBillLine;
    }
    billCaption(head, u"Líquido a Receber"_s, x, y);
    billPut(head, u"M6"_s, moeda, x + 480, y, 30);
    // With no taxes shown, the net amount is the bill's full value.
    billPut(head, u"QrLiquido"_s, angola ? QrValorFatura : QrLiquido, x + 510, y, 150, Align::Right);
    y += kBillLine * 2;
    billCaption(head, u"Cliente:"_s, x, y);
    billPut(head, u"Fantasia"_s, Fantasia, x + 90, y, 640);
    y += kBillLine;
    billCaption(head, u"R.Social"_s, x, y);
    billPut(head, u"Nome"_s, Nome, x + 90, y, 640);
    y += kBillLine;
    billPut(head, u"LbCPF"_s, angola ? u"NIF"_s : u"CPF/CNPJ:"_s, x, y, 85);
    billPut(head, u"CpfCnpj"_s, CpfCnpj, x + 90, y, 250);
    if (!angola) {
        billCaption(head, u"Insc.Est.:"_s, x + 380, y);
        billPut(head, u"InscricaoEstadual"_s, InscricaoEstadual, x + 450, y, 280);
    }
    y += kBillLine;
    billCaption(head, u"Fone Com."_s, x, y);
    billPut(head, u"FoneComercial"_s, FoneComercial, x + 90, y, 160);
    billCaption(head, u"Res:"_s, x + 260, y);
    billPut(head, u"FoneResidencial"_s, FoneResidencial, x + 295, y, 160);
    billCaption(head, u"FAX:"_s, x + 470, y);
    billPut(head, u"Fax"_s, Fax, x + 505, y, 200);
    y += kBillLine;
    billCaption(head, u"Endereço:"_s, x, y);
    billPut(head, u"Endereco"_s, Endereco, x + 90, y, 330);
    billPut(head, u"-"_s, u"-"_s, x + 425, y, 10);
    billPut(head, u"Bairro"_s, Bairro, x + 440, y, 140);
    // The trailing blank in the name keeps this dash apart from the one before the district.
    billPut(head, u"- "_s, u"-"_s, x + 585, y, 10);
    billPut(head, u"Cidade"_s, Cidade, x + 600, y, 138);
    y += kBillLine;
    billCaption(head, u"Estado:"_s, x, y);
    billPut(head, u"Estado"_s, Estado, x + 90, y, 60);
    billPut(head, u"LbCep"_s, angola ? u"C.P."_s : u"CEP:"_s, x + 170, y, 40);
    billPut(head, u"CEP"_s, CEP, x + 215, y, 120);
    if (!angola) {
        billCaption(head, u"Insc.Municipal:"_s, x + 380, y);
        billPut(head, u"InscricaoMunicipal"_s, InscricaoMunicipal, x + 480, y, 250);
    }
    y += kBillLine * 1.5;
    billCaption(head, u"Valor por Extenso"_s, x, y);
    y += kBillLine;
    // Each line of words moves y on, and with it the height worked out below.
    for (qsizetype i = 0; i < QrExtenso.size(); ++i, y += kBillLine)
        billPut(head, u"QrExtenso"_s + (i ? QString::number(i + 1) : QString()), QrExtenso[i], x, y, kEspWidth);
    // The words start at 428, so n lines need 460 + 16n pixels: four (524) still fit in 538, five
    // push the height to 540.
    head.height = std::max(kEspHeader, y + kBillLine * 2);
    // Measured up from the band's end, so the column titles stay just above the first service
    // however tall the heading is. The height must be final by now.
    billCaption(head, u"Descrição dos Serviços"_s, x, head.height - kBillLine * 1.2);
    billPut(head, u"Preço Total"_s, u"Preço Total"_s, x + 560, head.height - kBillLine * 1.2, 178, Align::Right);

    FormBand foot;
    foot.name = u"Rodape"_s;
    foot.atBottom = true;
    double fy = 4;
    for (qsizetype i = 0; i < QRMemo1.size(); ++i, fy += kBillLine)
        billPut(foot, u"QRMemo1"_s + (i ? QString::number(i + 1) : QString()), QRMemo1[i], x, fy, kEspWidth);
    fy += kBillLine / 2;
    billCaption(foot, u"Total  dos Serviços R$ :"_s, x + 380, fy);
    billPut(foot, u"QRDBText3"_s, Total, x + 560, fy, 178, Align::Right);
    // The foot grows with its memo: two lines put the total at 44, and 44 + 16 + 65 gives 125. The
    // last term keeps the paper's lower margin free.
    foot.height = fy + kBillLine + kEspBottom;

    // The height follows the orientation as well as the paper, so a landscape page gets less room.
    const double page = QPageLayout(pageSize, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).height()
        * report::kFormPixelsPerMm;
    // What is left for services on each page. The floor of one line covers a heading and foot that
    // together outgrow the page.
    const double room = std::max(kBillLine, page - kEspTop - head.height - foot.height);
    // Copies both bands as they stand at the call, so they must be complete before the first sheet
    // is made. Every page repeats the full heading.
    const auto newSheet = [&] {
        FormSheet s;
        s.bands = {top, head};
        return s;
    };
    FormSheet sheet = newSheet();
    double used = 0;
    for (const Line& line : lines) {
        const QStringList wrapped = internal::wrapDescription(line.Detalhada, font.family(), int(font.pointSizeF()),
                                                              int(kEspDescription));
        FormBand detail;
        detail.name = u"Detalhe"_s;
        // A service without a description still takes one line, which its total needs.
        detail.height = kBillLine * std::max<qsizetype>(1, wrapped.size());
        for (qsizetype i = 0; i < wrapped.size(); ++i)
            billPut(detail, u"QrDetalhada"_s + (i ? QString::number(i + 1) : QString()), wrapped[i], x, i * kBillLine,
                kEspDescription);
        billPut(detail, u"QrTotal"_s, line.Total, x + 560, 0, 178, Align::Right);
        // A service is not split: with room for 100, heights of 48 and 48 share a page and a third
        // of 32 would reach 128, so it opens the next. Testing used first lets a service taller
        // than the room have a page to itself without a page of no services before it.
        if (used > 0 && used + detail.height > room) {
            // Copied, not moved, because later pages need it too. Its total is the whole bill's on
            // each page, not a page subtotal.
            sheet.bands.push_back(foot);
            addPage(std::move(sheet));
            sheet = newSheet();
            used = 0;
        }
        used += detail.height;
        sheet.bands.push_back(std::move(detail));
    }
    // Closes the page still open after the loop; with no services at all this gives one page of
    // heading and foot.
    sheet.bands.push_back(foot);
    addPage(std::move(sheet));
}

// The logo ends at 35 + 190 = 225, left of the heading texts that start at 245. It is drawn on
// every page, like the heading it belongs to.
void TFaturaEspecial::paintPage(int page, QPainter& painter, const QRectF& area)
{
    paintBillLogo(painter, Imagem, QRectF(kEspLeft, kEspTop + 5, 190, 85));
    FormPages::paintPage(page, painter, area);
}

} // namespace printing

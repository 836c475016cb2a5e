#include "printing/printing_api.h"
#include "printing/api/registerforms.h"
#include "printing/notafiscalvenda.h"
#include "printing/reportheader.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include "shell/cfg.h"
#include "shell/routines/conversions.h"

namespace printing {

namespace {

const QString kNumber = QStringLiteral("#,##0.00");

// Columns 2, 3, 4, 5, 8 and 12 are memos that name their field by hint.
bool isMemoColumn(int column)
{
    return column == 2 || column == 3 || column == 4 || column == 5 || column == 8 || column == 12;
}

QString fieldOf(const TemplateValue& v, int column)
{
    return isMemoColumn(column) ? (v.hint.isEmpty() ? v.field : v.hint) : v.field;
}

bool isMarker(const QString& text, const char* marker) { return text.compare(QLatin1String(marker), Qt::CaseInsensitive) == 0; }

// How a cell writes its value, from the number, time and date markers of
// its help keyword or its field's origin. A date marked "DD/MM/AA" is
// written with a two-digit year in columns 2 and 4 (column 4 by help
// keyword only) and with four digits in column 12; the other text columns
// take no date marker.
void applyCellRules(report::Column& c, const TemplateValue& v, int column)
{
    const bool shortDate = (column == 2 && (isMarker(v.helpKeyword, "DD/MM/AA") || isMarker(v.origin, "DD/MM/AA")))
                           || (column == 4 && isMarker(v.helpKeyword, "DD/MM/AA"));
    const bool longDate = column == 12 && isMarker(v.helpKeyword, "DD/MM/AA");
    if (v.helpKeyword == kNumber || v.origin == kNumber) {
        c.format = report::Format::Number;
        c.align = report::Align::Right;
    } else if (shortDate || longDate) {
        c.mask = longDate ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yy");
    } else if (isMarker(v.origin, "hh:mm")) {
        c.format = report::Format::TimeOfDay;
        c.align = report::Align::Center;
    } else if (!isMemoColumn(column) && isMarker(v.origin, "DD/MM/AA")) {
        c.format = report::Format::ShortDate;
    }
}

// Each template's rows go on striping from its last print of the run.
bool& generico01Stripe()
{
    static bool stripe = false;
    return stripe;
}

bool& generico05Stripe()
{
    static bool stripe = false;
    return stripe;
}

} // namespace

TGenerico01::TGenerico01(shell::HubContext& hub) : hub_(hub) {}

TGenerico05::TGenerico05(shell::HubContext& hub) : TGenerico01(hub) { orientation_ = QPageLayout::Landscape; }

std::shared_ptr<report::BandedReport> TGenerico01::PrGenerico(db::Query& rows) const
{
    auto r = std::make_shared<report::BandedReport>();
    r->orientation = orientation_;
    internal::fillReportHeader(*r, hub_, TituloPrincipal, TituloSecundario, TituloTerciario, Imagem);
    // Without the third title its strip goes and the header is 80 pixels.
    if (TituloTerciario.trimmed().isEmpty())
        r->headerHeightMm = 80 * report::kPixel;

    const bool landscape = orientation_ == QPageLayout::Landscape;
    double next = 0;
    for (int i = 0; i < 14; ++i) {
        const int column = i + 1;
        const TemplateValue& v = Db[size_t(i)];
        // A field named after its own cell ("Db07") is a cell nobody bound.
        const bool ownName = v.field.compare(QStringLiteral("Db%1").arg(column, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive) == 0;
        const QString field = ownName && !isMemoColumn(column) ? QString() : fieldOf(v, column);
        // The landscape listing keeps what the caller filled by hand: a text
        // column hinted "xx" and a field column with any hint stay, as an
        // empty box for a count written by hand when they read no field.
        const bool keptByHand = landscape && column != 1 && !isMemoColumn(column) && !v.hint.isEmpty() && field.isEmpty() && !v.formula;
        const bool box = keptByHand || (landscape && column != 2 && isMemoColumn(column) && v.hint == QLatin1String("xx"));
        // A value control without a field is left out with its caption.
        if (field.isEmpty() && !v.formula && !box)
            continue;
        const TemplateLabel& l = Lb[size_t(i)];
        report::Column c;
        c.caption = l.caption;
        c.field = field;
        c.formula = v.formula;
        c.left = l.left > 0 ? l.left : next;
        c.width = l.width > 0 ? l.width : 25;
        c.multiLine = isMemoColumn(column);
        c.align = v.align;
        c.autoSize = v.autoSize;
        c.fontSize = v.fontSize;
        c.italic = v.italic;
        c.colour = v.colour;
        c.box = box;
        if (box)
            c.field.clear();
        applyCellRules(c, v, column);
        // Each separator stands before the column after it and shows with it.
        if (column > 1)
            c.ruleBefore = QStringLiteral("Sh%1").arg(column - 1, 2, 10, QLatin1Char('0'));
        next = c.left + c.width + 1;
        r->columns.push_back(c);
    }
    r->detailRich = !MbRich.isEmpty();
    r->detailField = !MbRich.isEmpty() ? MbRich : MbDetalhada;
    if (MbFormula) {
        r->detailRich = false;
        r->detailFormula = MbFormula;
    }
    for (const TemplateValue& s : Soma) {
        if (s.field.isEmpty() && !s.formula)
            continue;
        report::Sum sum;
        sum.field = s.field;
        sum.formula = s.formula;
        // Under the column that prints the same field, else at the right.
        sum.left = r->pageWidth() - r->margins.left() - r->margins.right() - 30;
        sum.width = 30;
        for (const report::Column& c : r->columns)
            if (!s.field.isEmpty() && c.field.compare(s.field, Qt::CaseInsensitive) == 0) {
                sum.left = c.left;
                sum.width = c.width;
            }
        r->sums.push_back(sum);
    }
    double labelLeft = 0;
    for (size_t i = 0; i < SomaLabel.size(); ++i) {
        const QString caption = SomaLabel[i];
        if (caption.trimmed().isEmpty() || caption == QStringLiteral("SomaLabel%1").arg(i + 1))
            continue;
        r->sumLabels.push_back({caption, labelLeft, 40});
        labelLeft += 42;
    }
    if (shell::cfg::isOn(hub_, shell::cfg::localOption::ImprimeAmarelo))
        r->stripeState = orientation_ == QPageLayout::Landscape ? &generico05Stripe() : &generico01Stripe();
    r->load(rows);
    r->stripeState = nullptr;
    return r;
}

namespace internal {

void fillReportHeader(report::BandedReport& r, shell::HubContext& hub, const QString& title, const QString& subtitle,
                      const QString& thirdTitle, const QImage& picture)
{
    r.title = title;
    r.subtitle = subtitle;
    r.thirdTitle = thirdTitle;
    r.picture = picture;
    // The credit line of the page footer: the program and its version.
    r.version = QStringLiteral("Zivara %1").arg(shell::cfg::text(hub.settings, shell::cfg::VersaoModulo)).trimmed();
    r.operatorName = shell::cfg::text(hub.settings, shell::cfg::ApelidoUsuario);
    bool ok = false;
    const int decimals = shell::cfg::text(hub.settings, shell::cfg::Decimais).toInt(&ok);
    r.decimals = ok ? decimals : 2;
    r.masks = {shell::FormatMaskedNumber, shell::FormatMaskedDate};
}

void addPageDateTimeVersion(report::BandedReport& r, shell::HubContext& hub, double page, double unit)
{
    using Item = report::BandedReport::HeaderItem;
    using Value = report::BandedReport::HeaderValue;
    const struct {
        const char* caption;
        Value value;
    } placed[] = {{"Página:", Value::PageNumber}, {"Data:", Value::Date}, {"Hora:", Value::Time}, {"Versão:", Value::Text}};
    double top = 0;
    for (const auto& p : placed) {
        r.headerItems.push_back(Item{QString::fromUtf8(p.caption), Value::Text, page - 99 * unit, top, 42 * unit, 3.0});
        const QString text = p.value == Value::Text ? shell::cfg::text(hub.settings, shell::cfg::VersaoModulo).trimmed() : QString();
        r.headerItems.push_back(Item{text, p.value, page - 57 * unit, top, 57 * unit, 3.0});
        top += 3.0;
    }
}

std::shared_ptr<report::BandedReport> sheetOf(const print::PageReport& layout)
{
    auto r = std::make_shared<report::BandedReport>();
    r->pageSize = layout.pageSize;
    r->orientation = layout.orientation;
    r->margins = layout.margins;
    r->sheet = true;
    return r;
}

} // namespace internal

// ------------------------------------------------------------ letterhead

namespace {

report::BandField drawingField(const QString& name, std::shared_ptr<report::BandDrawing> drawing, double left, double top,
                               double width, double height)
{
    report::BandField f;
    f.name = name;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.drawing = std::move(drawing);
    return f;
}

} // namespace

report::BandField richTextField(const QString& name, const QString& text, double left, double top, double width,
                                double height)
{
    // Laid out at 96 pixels to the inch across the field's width, then
    // drawn scaled into the box the page gives it: bold, colours and
    // alignment print as the text holds them.
    auto document = std::make_shared<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    if (Qt::mightBeRichText(text))
        document->setHtml(text);
    else
        document->setPlainText(text);
    document->setTextWidth(width);
    if (height <= 0)
        height = document->size().height() + 2;
    auto drawing = std::make_shared<report::BandDrawing>();
    drawing->dump = document->toPlainText().split(QLatin1Char('\n'));
    drawing->paint = [document, width](QPainter& painter, const QRectF& box) {
        painter.save();
        painter.translate(box.topLeft());
        const double k = box.width() / width;
        painter.scale(k, k);
        painter.setClipRect(QRectF(0, 0, width, box.height() / k));
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, width, box.height() / k);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    };
    return drawingField(name, std::move(drawing), left, top, width, height);
}

report::BandField pictureField(const QString& name, const QImage& image, double left, double top, double width,
                               double height)
{
    auto drawing = std::make_shared<report::BandDrawing>();
    drawing->paint = [image](QPainter& painter, const QRectF& box) {
        if (!image.isNull())
            painter.drawImage(box, image);
    };
    return drawingField(name, std::move(drawing), left, top, width, height);
}

TPapelTimbrado::TPapelTimbrado() { margins = QMarginsF(5, 5, 5, 1); }

std::shared_ptr<report::BandedReport> TPapelTimbrado::PrPapelTimbrado() const
{
    // One band of the sheet's height: the top picture, the text under it
    // and the bottom picture at its foot, in pixels of a 96-dot inch.
    auto r = internal::sheetOf(*this);
    const double width = (r->pageWidth() - margins.left() - margins.right()) / report::kPixel;
    constexpr double kBand = 1086, kPicture = 97;
    report::Band band;
    band.scale = report::kPixel;
    band.height = kBand;
    band.fields = {pictureField(QStringLiteral("QrTopo"), QrTopo, 0, 0, width, kPicture),
                   richTextField(QStringLiteral("RlTexto"), RlTexto, 0, kPicture + 4, width, kBand - 2 * kPicture - 8),
                   pictureField(QStringLiteral("QrRodape"), QrRodape, 0, kBand - kPicture, width, kPicture)};
    r->beginLines();
    r->addLine(band);
    r->endLines();
    return r;
}

// --------------------------------------------------------- intervention

TImpressaoIntervencao::TImpressaoIntervencao()
{
    margins = QMarginsF(5, 5, 5, 1);
    font = QFont(QStringLiteral("Arial"));
    font.setPointSizeF(8);
}

void TImpressaoIntervencao::setIntervencao(shell::HubContext& hub, const db::Query& row)
{
    intervencao.clear();
    if (row.isEmpty())
        return;
    for (int i = 0; i < row.fieldCount(); ++i) {
        const db::Field f = row.field(i);
        intervencao[row.fieldDef(i).name.toLower()] =
            row.fieldDef(i).kind == db::FieldKind::Float ? shell::FormatNumberText(f.asFloat(), 2)
            : row.fieldDef(i).kind == db::FieldKind::Date ? f.asDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                           : f.asString();
    }
    const QString technician = intervencao[QStringLiteral("tecnico")].trimmed();
    QrIdentidade = technician.isEmpty()
                       ? QString()
                       : hub.sql().LookupFieldValue(QStringLiteral("vendedor"), hub.ZivaraRede, QStringLiteral("nome"),
                                                    technician, QStringLiteral("Identidade"));
    if (QrMotivo.isEmpty())
        QrMotivo = intervencao[QStringLiteral("motivo")];
}

report::FormSheet TImpressaoIntervencao::sheet() const
{
    report::FormSheet s;
    report::FormBand band;
    band.name = QStringLiteral("Cabecalho");
    band.height = 1080;
    const auto value = [this](const char* column) {
        const auto it = intervencao.find(QLatin1String(column));
        return it == intervencao.end() ? QString() : it->second;
    };
    int n = 0;
    const auto put = [&](const QString& text, double left, double top, double width) {
        internal::placeText(band, QStringLiteral("T%1").arg(++n), text, left, top, width);
    };
    constexpr double kLine = 17, kWidth = 740;
    // the shop, beside its logo
    put(EmpresaVenda, 130, 0, 470);
    put(QrMensagem, 130, kLine, 470);
    put(QrDados, 130, 2 * kLine, 470);
    put(QStringLiteral("Atestado de Intervenção Técnica"), 250, 70, 300);
    put(QStringLiteral("N.:"), 600, 70, 25);
    put(QrNumero, 625, 70, 115);
    double y = 100;
    const auto heading = [&](const QString& text) {
        put(text, 0, y, kWidth);
        y += kLine + 2;
    };
    const auto pair = [&](const QString& caption, const QString& text, double left, double width) {
        put(caption, left, y, 130);
        put(text, left + 130, y, width - 130);
    };
    heading(QStringLiteral("Identificação do Estabelecimento Usuário do Equipamento"));
    pair(QStringLiteral("Razão Social:"), QrRazaoSocial, 0, 470);
    pair(QStringLiteral("Insc.Est.:"), QrInscricaoEstadual, 480, 260);
    y += kLine;
    pair(QStringLiteral("CNPJ:"), QrCnpj, 0, 470);
    pair(QStringLiteral("Municipio:"), QrMunicipio, 480, 260);
    y += kLine;
    pair(QStringLiteral("Endereco:"), QrEndereco, 0, kWidth);
    y += kLine + 6;
    heading(QStringLiteral("Identificação do Equipamento"));
    pair(QStringLiteral("Tipo do Equipamento:"), value("tipoequipamento"), 0, 370);
    pair(QStringLiteral("Série:"), QrPlaca, 370, 370);
    y += kLine;
    pair(QStringLiteral("Marca:"), QrMarca, 0, 370);
    pair(QStringLiteral("Modelo"), QrModelo, 370, 370);
    y += kLine;
    pair(QStringLiteral("Número da ECF:"), QrCor, 0, 370);
    pair(QStringLiteral("Versão do Software Básico:"), QrAno, 370, 370);
    y += kLine;
    pair(QStringLiteral("Número da Eprom:"), QrChassi, 0, 370);
    y += kLine + 6;
    heading(QStringLiteral("Valor Registrado ou Acumulado"));
    put(QStringLiteral("Contadores e Totalizadores"), 0, y, 380);
    put(QStringLiteral("Antes da Intervenção"), 400, y, 160);
    put(QStringLiteral("Após a Intervenção"), 580, y, 160);
    y += kLine;
    const auto counter = [&](const QString& caption, const QString& before, const QString& after) {
        put(caption, 0, y, 380);
        put(before, 400, y, 160);
        put(after, 580, y, 160);
        y += kLine;
    };
    static const std::pair<const char*, const char*> kCounters[] = {
        {"Contador de Ordem de Operação (COO)", "coo"},
        {"Contador de Reínicio de Operação (CRO)", "cro"},
        {"Contador de Redução Z (CRZ)", "crz"},
        {"Contador de NF de Venda a Consumidor", "nf"},
        {"Totalizador Geral (GT)", "gt"},
        {"Totalizador de Venda Bruta Diária", "bruta"},
        {"Totalizador de Cancelamento", "cancelamento"},
        {"Totalizador de Desconto", "desconto"},
        {"Totalizador de Acréscimo", "acrescimo"},
        {"Totalizador de Isento (I)", "isento"},
        {"Totalizador de Substituição Tributária (F)", "substituicao"},
        {"Totalizador Não Tributado (N)", "naotributado"},
    };
    for (const auto& [caption, column] : kCounters)
        counter(QString::fromUtf8(caption), value((std::string(column) + "1").c_str()),
                value((std::string(column) + "2").c_str()));
    counter(QStringLiteral("Totalizador ISSQN ") + value("isstrib") + QStringLiteral(" %"), value("iss1"), value("iss2"));
    for (char letter = 'a'; letter <= 'g'; ++letter) {
        const std::string trib = std::string("trib") + letter;
        counter(QStringLiteral("Totalizador Tributado a ") + value((trib + "1").c_str()) + QStringLiteral(" %"),
                value((trib + "2").c_str()), value((trib + "3").c_str()));
    }
    y += 6;
    heading(QStringLiteral("Lacre"));
    put(QStringLiteral("  Número"), 0, y, 100);
    put(QStringLiteral("  Cor"), 0, y + kLine, 100);
    for (int i = 1; i <= 6; ++i) {
        put(value(QStringLiteral("numero%1").arg(i).toLatin1().constData()), 100 + (i - 1) * 106, y, 100);
        put(value(QStringLiteral("cor%1").arg(i).toLatin1().constData()), 100 + (i - 1) * 106, y + kLine, 100);
    }
    y += 2 * kLine + 6;
    pair(QStringLiteral("Local da Intervenção:"), value("local"), 0, kWidth);
    y += kLine;
    pair(QStringLiteral("Data Início:"), value("datainicio"), 0, 370);
    pair(QStringLiteral("Data Término:"), value("datafim"), 370, 370);
    y += kLine + 6;
    heading(QStringLiteral("Motivo da Intervenção"));
    // the reason wraps at the form's width, a line per field
    QString rest = QrMotivo.simplified();
    for (int line = 0; line < 4 && !rest.isEmpty(); ++line) {
        int cut = rest.size() <= 110 ? int(rest.size()) : int(rest.lastIndexOf(QLatin1Char(' '), 110));
        if (cut <= 0)
            cut = std::min<int>(110, int(rest.size()));
        put(rest.left(cut), 0, y, kWidth);
        rest = rest.mid(cut).trimmed();
        y += kLine;
    }
    for (const auto& [caption, text] : dados) {
        pair(caption, text, 0, kWidth);
        y += kLine;
    }
    y += 6;
    heading(QStringLiteral("Identificação do Técnico Interveniente"));
    pair(QStringLiteral("Nome:"), value("tecnico"), 0, 370);
    pair(QStringLiteral("RG:"), QrIdentidade, 370, 370);
    y += 2 * kLine;
    pair(QStringLiteral("Assinatura:"), QStringLiteral("______________________________________________"), 0, kWidth);
    y += 2 * kLine;
    heading(QStringLiteral("Responsável  pelo Estabelecimento"));
    pair(QStringLiteral("Nome:"), QStringLiteral("______________________________"), 0, 370);
    pair(QStringLiteral("RG:"), QStringLiteral("__________________"), 370, 370);
    y += 2 * kLine;
    pair(QStringLiteral("Assinatura:"), QStringLiteral("______________________________________________"), 0, kWidth);
    s.bands.push_back(std::move(band));
    return s;
}

void TImpressaoIntervencao::paintPage(int page, QPainter& painter, const QRectF& area)
{
    pages = {sheet()};
    if (page == 0 && !Imagem.isNull())
        painter.drawImage(QRectF(0, 0, 30, 16), Imagem);
    FormPages::paintPage(page, painter, area);
}

} // namespace printing

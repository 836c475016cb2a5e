#include "printing/printing_api.h"
#include "printing/api/registerforms.h"
#include "printing/reportheader.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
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

} // namespace internal

// ------------------------------------------------------------ letterhead

TPapelTimbrado::TPapelTimbrado() { margins = QMarginsF(10, 10, 10, 10); }

int TPapelTimbrado::pageCount() const { return 1; }

void TPapelTimbrado::paintPage(int, QPainter& painter, const QRectF& area)
{
    const double band = 30;
    if (!QrTopo.isNull())
        painter.drawImage(QRectF(0, 0, area.width(), band), QrTopo);
    if (!QrRodape.isNull())
        painter.drawImage(QRectF(0, area.height() - band, area.width(), band), QrRodape);
    painter.save();
    painter.translate(0, band + 5);
    painter.scale(0.1, 0.1);
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(35);
    doc.setDefaultFont(font);
    if (Qt::mightBeRichText(RlTexto))
        doc.setHtml(RlTexto);
    else
        doc.setPlainText(RlTexto);
    doc.setTextWidth(area.width() * 10);
    doc.drawContents(&painter, QRectF(0, 0, area.width() * 10, (area.height() - 2 * band - 10) * 10));
    painter.restore();
}

// --------------------------------------------------------- intervention

TImpressaoIntervencao::TImpressaoIntervencao() { margins = QMarginsF(12, 12, 12, 12); }

void TImpressaoIntervencao::paintPage(int, QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.scale(0.1, 0.1);
    const double w = area.width() * 10;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(32);
    QFont bold = body;
    bold.setBold(true);
    double y = 0;
    if (!Imagem.isNull())
        painter.drawImage(QRectF(0, 0, 300, 140), Imagem);
    painter.setFont(bold);
    painter.drawText(QRectF(320, y, w - 320, 50), Qt::AlignLeft, EmpresaVenda);
    painter.drawText(QRectF(w - 400, y, 400, 50), Qt::AlignRight, QrNumero);
    y += 55;
    painter.setFont(body);
    painter.drawText(QRectF(320, y, w - 320, 100), Qt::AlignLeft | Qt::TextWordWrap, QrMensagem + QLatin1Char('\n') + QrDados);
    y = 170;
    auto block = [&](const QString& heading, const std::vector<std::pair<QString, QString>>& lines) {
        painter.setFont(bold);
        painter.drawText(QRectF(0, y, w, 45), Qt::AlignLeft, heading);
        painter.drawLine(QPointF(0, y + 45), QPointF(w, y + 45));
        y += 55;
        painter.setFont(body);
        for (const auto& [caption, value] : lines) {
            painter.drawText(QRectF(0, y, 450, 42), Qt::AlignLeft, caption);
            painter.drawText(QRectF(460, y, w - 460, 42), Qt::AlignLeft, value);
            y += 42;
        }
        y += 20;
    };
    block(QStringLiteral("Usuário"), {{QStringLiteral("Razão Social"), QrRazaoSocial},
                                       {QStringLiteral("CNPJ"), QrCnpj},
                                       {QStringLiteral("Endereço"), QrEndereco},
                                       {QStringLiteral("Município"), QrMunicipio},
                                       {QStringLiteral("Inscrição Estadual"), QrInscricaoEstadual}});
    block(QStringLiteral("Equipamento"), {{QStringLiteral("Placa"), QrPlaca},
                                           {QStringLiteral("Modelo"), QrModelo},
                                           {QStringLiteral("Marca"), QrMarca},
                                           {QStringLiteral("Ano"), QrAno},
                                           {QStringLiteral("Cor"), QrCor},
                                           {QStringLiteral("Chassi"), QrChassi}});
    block(QStringLiteral("Intervenção"), dados);
    painter.setFont(bold);
    painter.drawText(QRectF(0, y, w, 45), Qt::AlignLeft, QStringLiteral("Motivo"));
    y += 50;
    painter.setFont(body);
    painter.drawText(QRectF(0, y, w, area.height() * 10 - y), Qt::AlignLeft | Qt::TextWordWrap, QrMotivo);
    painter.restore();
}

} // namespace printing

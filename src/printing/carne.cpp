#include "printing/api/carne.h"
#include "platform/db/query.h"
#include "platform/print/pages.h"
#include "platform/print/systemprinters.h"
#include "printing/api/preview.h"
#include "printing/notafiscalvenda.h"
#include "shell/hub/context.h"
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

// The seven fields of a slot: configcarne's prefix, impcarne's column and
// the factory place of each slot (Left, Top, Width).
struct SlotField {
    const char* group;
    const char* column;
    Align align;
    int place[4][3];
};
const SlotField kSlotFields[] = {
    {"cli", "Cli", Align::Left, {{14, 38, 339}, {380, 38, 339}, {14, 204, 339}, {382, 204, 339}}},
    {"End", "end", Align::Left, {{14, 62, 339}, {380, 62, 339}, {14, 226, 339}, {380, 228, 339}}},
    {"Emi", "emi", Align::Left, {{14, 90, 177}, {380, 90, 177}, {14, 254, 177}, {380, 254, 177}}},
    {"Ven", "ven", Align::Left, {{220, 88, 133}, {586, 90, 133}, {220, 252, 133}, {586, 252, 133}}},
    {"Doc", "doc", Align::Left, {{14, 120, 177}, {380, 120, 177}, {14, 284, 177}, {380, 284, 177}}},
    {"Tot", "tot", Align::Right, {{14, 148, 177}, {380, 148, 177}, {14, 312, 177}, {380, 312, 177}}},
    {"Val", "val", Align::Right, {{220, 152, 133}, {586, 152, 133}, {220, 316, 133}, {586, 316, 133}}},
};

} // namespace

// ------------------------------------------------------------ TQrCarne

TQrCarne::TQrCarne()
{
    for (const SlotField& f : kSlotFields)
        for (int slot = 0; slot < 4; ++slot)
            places_[QString::fromLatin1(f.group) + QString::number(slot + 1)] = {double(f.place[slot][0]),
                                                                                 double(f.place[slot][1]),
                                                                                 double(f.place[slot][2])};
    pageSize = QPageSize(QSizeF(widthMm_, heightMm_), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void TQrCarne::load(db::Query& q)
{
    rows.clear();
    for (q.first(); q.isOpen() && !q.eof(); q.next()) {
        CarneRow row;
        for (int slot = 0; slot < 4; ++slot) {
            const QString n = QString::number(slot + 1);
            CarneSlot& s = row[size_t(slot)];
            s.cliente = q.textOf(u"Cli"_s + n);
            s.endereco = q.textOf(u"end"_s + n);
            s.documento = q.textOf(u"doc"_s + n);
            s.emissao = q.fieldByName(u"emi"_s + n).asDate();
            s.vencimento = q.fieldByName(u"ven"_s + n).asDate();
            if (!q.fieldByName(u"tot"_s + n).isNull())
                s.total = q.numberOf(u"tot"_s + n);
            s.valor = q.numberOf(u"val"_s + n);
            s.filled = !s.cliente.isEmpty() || !s.documento.isEmpty() || s.vencimento.isValid();
        }
        rows.push_back(row);
    }
}

void TQrCarne::ConfigNota(db::Connection& local)
{
    db::Query q(&local);
    if (!q.open(u"select * from configcarne limit 1"_s) || q.isEmpty())
        return;
    const double height = q.numberOf(u"PapelAlt"_s), width = q.numberOf(u"PapelLargura"_s);
    if (height > 0 && width > 0) {
        heightMm_ = height;
        widthMm_ = width;
        pageSize = QPageSize(QSizeF(widthMm_, heightMm_), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    orientation = QPageLayout::Portrait;
    for (const SlotField& f : kSlotFields)
        for (int slot = 1; slot <= 4; ++slot) {
            const QString g = QString::fromLatin1(f.group) + QString::number(slot);
            places_[g] = {q.numberOf(g + u"Left"_s), q.numberOf(g + u"Top"_s), q.numberOf(g + u"Width"_s)};
        }
}

void TQrCarne::Monta()
{
    pages.clear();
    // The band is the sheet: one band of four slots a page.
    for (const CarneRow& row : rows) {
        FormBand band;
        band.name = u"Detalhe"_s;
        band.height = heightMm_ * report::kFormPixelsPerMm;
        for (int slot = 0; slot < 4; ++slot) {
            const CarneSlot& s = row[size_t(slot)];
            const QString n = QString::number(slot + 1);
            const std::map<QString, QString> texts{
                {u"cli"_s, s.cliente},
                {u"End"_s, s.endereco},
                {u"Emi"_s, internal::printedDate(s.emissao)},
                {u"Ven"_s, internal::printedDate(s.vencimento)},
                {u"Doc"_s, s.documento},
                {u"Tot"_s, s.total ? shell::FormatNumberText(*s.total, 2) : QString()},
                {u"Val"_s, s.filled ? shell::FormatNumberText(s.valor, 2) : QString()},
            };
            for (const SlotField& f : kSlotFields) {
                const QString g = QString::fromLatin1(f.group);
                const Place& p = places_[g + n];
                internal::placeText(band, u"Qr"_s + g + n, texts.at(g), p.left, p.top, p.width, f.align);
            }
        }
        FormSheet sheet;
        sheet.bands.push_back(std::move(band));
        addPage(std::move(sheet));
    }
}

std::shared_ptr<TQrCarne> layQrCarne(shell::HubContext& hub)
{
    auto form = std::make_shared<TQrCarne>();
    db::Query q(&hub.ZivaraLocal);
    if (!q.open(u"select * from impcarne order by recno"_s))
        return nullptr;
    form->load(q);
    form->ConfigNota(hub.ZivaraLocal);
    form->Monta();
    return form;
}

bool previewQrCarne(shell::HubContext& hub, QWidget* owner, const QString& mode)
{
    const std::shared_ptr<TQrCarne> form = layQrCarne(hub);
    if (!form || form->pages.empty())
        return false;
    PreVisualizaNovo(owner, std::static_pointer_cast<print::PageReport>(form), mode, {}, {}, nullptr, &hub);
    return true;
}

bool previewOrPrint(shell::HubContext& hub, QWidget* owner, std::shared_ptr<report::FormPages> form, const QString& printer)
{
    if (printer.isEmpty() || printer == print::currentPrinter()) {
        PreVisualizaNovo(owner, std::static_pointer_cast<print::PageReport>(form), u"V"_s, {}, {}, nullptr, &hub);
        return true;
    }
    return print::printReport(*form, printer);
}

// ------------------------------------------------------------ TCarneConfigurado

TCarneConfigurado::TCarneConfigurado()
{
    pageSize = QPageSize(QSizeF(215.9, 76.2), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    margins = QMarginsF(2.65, 0, 0, 0);
}

QString TCarneConfigurado::jurosDia(const CarneDebt& d, double jurosMora)
{
    const int days = d.vencimento.isValid() ? d.vencimento.daysInMonth() : 30;
    return shell::FormatNumberText(d.valor * (jurosMora / 100) / days, 5);
}

void TCarneConfigurado::Monta()
{
    pages.clear();
    for (const CarneDebt& d : debts) {
        FormBand band;
        band.name = u"Detalhe"_s;
        band.height = 282;
        const QString value = shell::FormatNumberText(d.valor, 2);
        const QString perDay = jurosDia(d, jurosMora);
        struct Put {
            const char* name;
            QString text;
            int left[2];
            int top;
            Align align = Align::Left;
            int width = 200;
        };
        const Put puts[] = {
            {"Empresa", d.empresa, {22, 368}, 9},
            {"Cliente", d.cliente, {24, 370}, 37},
            {"Endereco", d.endereco, {24, 370}, 65},
            {"Bairro", d.bairro, {24, 370}, 77},
            {"Cidade", d.cidade, {24, 370}, 89},
            {"Cep", d.cep, {254, 582}, 89, Align::Left, 80},
            {"Documento", d.documento, {14, 354}, 119, Align::Left, 130},
            {"Vencimento", internal::printedDate(d.vencimento), {148, 482}, 119, Align::Left, 100},
            {"Valor", value, {254, 594}, 119, Align::Left, 90},
            {"JurosDia", perDay, {100, 436}, 149, Align::Right, 53},
        };
        for (const Put& p : puts)
            for (int half = 0; half < 2; ++half)
                internal::placeText(band, u"Qr"_s + QString::fromLatin1(p.name) + QString::number(half + 1), p.text, p.left[half], p.top,
                         p.width, p.align);
        FormSheet sheet;
        sheet.bands.push_back(std::move(band));
        addPage(std::move(sheet));
    }
}

// ------------------------------------------------------------ TCarneImpressao

TCarneImpressao::TCarneImpressao()
{
    pageSize = QPageSize(QPageSize::A4);
    font.setPointSizeF(9);
}

void TCarneImpressao::Monta()
{
    pages.clear();
    const double pagePixels = pageSize.size(QPageSize::Millimeter).height() * report::kFormPixelsPerMm - 2 * kMargin;
    const size_t perPage = size_t(std::max(1.0, std::floor(pagePixels / kBand)));
    for (size_t first = 0; first < debts.size(); first += perPage) {
        FormSheet sheet;
        for (size_t at = first; at < std::min(debts.size(), first + perPage); ++at) {
            const CarneDebt& d = debts[at];
            FormBand band;
            band.name = u"Detalhe"_s;
            band.height = kBand;
            for (int half = 0; half < 2; ++half) {
                const double x = kMargin + 8 + half * kHalf;
                const QString h = QString::number(half + 1);
                const auto put = [&](const QString& caption, const QString& text, double top) {
                    FormField& c = internal::placeText(band, caption + h, caption, x, kMargin + top, 0);
                    c.autoWidth = true;
                    internal::placeText(band, u"Qr"_s + caption + h, text, x + 70, kMargin + top, kHalf - 86);
                };
                put(u"Empresa"_s, d.empresa, 8);
                put(half == 0 ? u"Cliente:"_s : u"Cliente"_s, d.cliente, 34);
                put(u"Endereco:"_s, d.endereco, 52);
                put(u"Bairro:"_s, d.bairro, 70);
                put(u"Cidade:"_s, d.cidade, 88);
                put(u"Cep:"_s, d.cep, 106);
                put(u"Doc:"_s, d.documento, 132);
                put(u"Vencimento:"_s, internal::printedDate(d.vencimento), 150);
                put(u"R$:"_s, shell::FormatNumberText(d.valor, 2), 168);
                for (const auto& [caption, top] : {std::pair{u"Dias Atraso:"_s, 192}, std::pair{u"Valor Corrigido:"_s, 210}}) {
                    FormField& c = internal::placeText(band, caption + h, caption, x, kMargin + top, 0);
                    c.autoWidth = true;
                }
                FormField& a = internal::placeText(band, u"Autenticacao"_s + h, u"Autenticação Mecânica"_s, x + 200, kMargin + 210, 0);
                a.autoWidth = true;
            }
            sheet.bands.push_back(std::move(band));
        }
        addPage(std::move(sheet));
    }
}

void TCarneImpressao::paintPage(int page, QPainter& painter, const QRectF& area)
{
    if (page >= 0 && page < pageCount()) {
        painter.save();
        painter.setPen(QPen(Qt::black, 0.2));
        const auto mm = [](double px) { return report::formMm(px); };
        const FormSheet& sheet = pages[size_t(page)];
        for (const FormBand& band : sheet.bands) {
            const double top = bandTop(sheet, band) + mm(kMargin);
            const double left = mm(kMargin);
            painter.drawRect(QRectF(left, top + mm(4), mm(kFrameWidth), mm(239)));
            painter.drawLine(QPointF(left + mm(kHalf), top + mm(4)), QPointF(left + mm(kHalf), top + mm(243)));
            for (int y : {28, 126, 186})
                painter.drawLine(QPointF(left, top + mm(y)), QPointF(left + mm(kFrameWidth), top + mm(y)));
        }
        painter.restore();
    }
    FormPages::paintPage(page, painter, area);
}

} // namespace printing

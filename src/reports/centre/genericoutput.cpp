#include "reports/centre/genericoutput.h"
#include "reports/centre/output.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/impgenerico02.h"
#include "printing/printing_api.h"
#include "reports/finance/financetab.h"
#include "reports/centre/menurelatorio.h"
#include "reports/centre/relarquivos.h"
#include "reports/centre/runtables.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// Slots whose value is a text block filled from the field in its hint.
bool formattedSlot(int slot) { return slot == 2 || slot == 3 || slot == 4 || slot == 5 || slot == 8 || slot == 12; }

report::Align alignOf(const QString& flags)
{
    if (flags.contains(u'R'))
        return report::Align::Right;
    if (flags.contains(u'C'))
        return report::Align::Center;
    return report::Align::Left;
}

double fontOf(const QString& flags, double fallback)
{
    if (flags.contains(u'7'))
        return 7;
    if (flags.contains(u'8'))
        return 8;
    return fallback;
}

InventoryFileWriter& fileWriter()
{
    static InventoryFileWriter writer;
    return writer;
}

QStringList tickedItems(const QListWidget* list)
{
    QStringList out;
    if (!list)
        return out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

// The room a footer's number takes, in report pixels.
constexpr double kFooterNumber = 70;

const QString kMemoryMessage =
    u"Não Foi possível Criar o Formulário do Relatório devido a problemas de Memória para solucionar reinicie o "
    u"Sistema, se continuar Reinicie o Computador, se estiver frequente este tipo de erro será necessário "
    u"reinstalar o Windows"_s;

// The "1N" totals under their slots' headings (or at their own places)
// and their captions where the layout puts them: by default each caption
// ends where its total begins.
void placeTotals(report::BandedReport& r, const GenericSheet& sheet)
{
    // The printed columns are the used slots, in their order.
    std::array<const report::Column*, 14> columns{};
    size_t printed = 0;
    for (size_t i = 0; i < sheet.columns.size() && printed < r.columns.size(); ++i)
        if (sheet.columns[i].used())
            columns[i] = &r.columns[printed++];
    const auto column = [&](int slot) {
        return slot >= 1 && slot <= int(columns.size()) ? columns[size_t(slot - 1)] : nullptr;
    };
    size_t sum = 0;
    for (const GenericTotal& t : sheet.totals) {
        if (sum >= r.sums.size() || sum >= 5)
            break;
        report::Sum& s = r.sums[sum++];
        if (const report::Column* c = column(t.slot)) {
            s.left = c->left + t.left * report::kPixel;
            s.width = c->width + t.width * report::kPixel;
        } else if (t.slot == 0 && (t.left > 0 || t.width > 0)) {
            s.left = t.left * report::kPixel;
            s.width = t.width * report::kPixel;
        }
    }
    r.sumLabels.clear();
    const double defaultWidth = 30;
    double next = 0;
    for (size_t i = 0; i < sheet.sumLabels.size(); ++i) {
        const QString& caption = sheet.sumLabels[i];
        if (caption.trimmed().isEmpty())
            continue;
        const LabelPlace& p = sheet.sumLabelPlaces[i];
        report::SumLabel l{caption, next, p.width > 0 ? p.width * report::kPixel : defaultWidth, p.top * report::kPixel};
        const int before = p.beforeTotal >= 0 ? p.beforeTotal : (p.left < 0 && p.slot == 0 ? int(i) : -1);
        if (const report::Column* c = column(p.slot)) {
            l.left = c->left;
            l.width = p.width > 0 ? l.width : c->width;
        } else if (p.left >= 0) {
            l.left = p.left * report::kPixel;
        } else if (before >= 0 && size_t(before) < r.sums.size()) {
            l.left = std::max(0.0, r.sums[size_t(before)].left - p.gap * report::kPixel - l.width);
        }
        next = l.left + l.width + 1;
        r.sumLabels.push_back(l);
    }
}

} // namespace

int GenericSheet::shownSlots() const
{
    return int(std::count_if(columns.begin(), columns.end(), [](const GenericSlot& s) { return s.used(); }));
}

GenericSheet MontaRelatorio(const QString& title, const QString& code, const GenericContext& ctx)
{
    GenericSheet s;
    s.code = code;
    s.logo = ctx.logo;
    if (code == u"1N"_s) {
        s.title = title;
        s.subtitle = ctx.companyName;
        s.third = ctx.filterCaption;
    }
    for (const GenericLayout& l : genericLayouts()) {
        if (l.code != code || !l.titles.contains(title, Qt::CaseSensitive))
            continue;
        s.dataset = l.dataset;
        s.master = l.master;
        s.masterLabel = l.masterLabel;
        s.masterField = l.masterField;
        for (const auto& [slot, column] : l.columns)
            s.columns[size_t(slot - 1)] = column;
        s.totals = l.totals;
        if (!l.caption.isEmpty())
            s.sumLabels[0] = l.caption;
        if (l.adjust)
            l.adjust(s, ctx);
        ++s.applied;
    }
    return s;
}

std::shared_ptr<report::BandedReport> layOutGeneric(shell::HubContext& hub, TRelArquivos& data, const GenericSheet& sheet)
{
    db::Query none;
    const auto rowsOf = [&](const QString& name) -> db::Query& {
        db::Query* q = name.isEmpty() ? nullptr : data.dataset(name);
        return q ? *q : none;
    };
    if (sheet.code == u"1N"_s) {
        printing::TGenerico01 form(hub);
        form.TituloPrincipal = sheet.title;
        form.TituloSecundario = sheet.subtitle;
        form.TituloTerciario = sheet.third;
        for (size_t i = 0; i < sheet.columns.size(); ++i) {
            const GenericSlot& g = sheet.columns[i];
            if (!g.used())
                continue;
            const int slot = int(i) + 1;
            form.Lb[i] = {g.caption, 0, g.width * report::kPixel};
            printing::TemplateValue& v = form.Db[i];
            if (formattedSlot(slot)) {
                v.hint = g.field;
                if (g.flags.contains(u'N'))
                    v.helpKeyword = u"#,##0.00"_s;
                else if (g.flags.contains(u'D'))
                    v.helpKeyword = u"DD/MM/AA"_s;
            } else {
                v.field = g.field;
                // A data-bound value shows the display format the data module
                // gives its field; a money column its mask whatever the field's.
                const QString format = g.flags.contains(u'N') ? u"#,##0.00"_s
                                                              : TRelArquivos::displayFormat(sheet.dataset, g.field);
                v.origin = format.compare(u"dd/mm/yy"_s, Qt::CaseInsensitive) == 0 ? u"DD/MM/AA"_s : format;
            }
            v.align = alignOf(g.flags);
            v.fontSize = fontOf(g.flags, sheet.dataFontSize);
            v.autoSize = g.flags.contains(u'A');
        }
        for (size_t i = 0; i < sheet.totals.size() && i < form.Soma.size(); ++i) {
            const GenericTotal& t = sheet.totals[i];
            form.Soma[i].field = t.field;
            if (!t.expression.isEmpty())
                form.Soma[i].formula = report::expression(t.expression);
        }
        form.SomaLabel = sheet.sumLabels;
        form.MbDetalhada = sheet.detailField;
        form.Imagem = sheet.logo;
        std::shared_ptr<report::BandedReport> r = form.PrGenerico(rowsOf(sheet.dataset));
        placeTotals(*r, sheet);
        return r;
    }
    if (sheet.code == u"2N"_s) {
        printing::TGenerico02 form(hub);
        form.TituloPrincipal = sheet.title;
        form.TituloSecundario = sheet.subtitle;
        form.TituloTerciario = sheet.third;
        form.MasterLabel = sheet.masterLabel;
        form.MasterDb = sheet.masterField;
        for (size_t i = 0; i < form.Flow.size(); ++i) {
            const GenericSlot& g = sheet.columns[i];
            if (!g.used())
                continue;
            printing::DetailColumn& c = form.Flow[i];
            c.caption = g.caption;
            c.field = g.field;
            c.width = g.width;
            c.align = alignOf(g.flags);
            c.fontSize = fontOf(g.flags, 0);
            const QString format = TRelArquivos::displayFormat(sheet.dataset, g.field);
            if (format == u"#,##0.00"_s)
                c.format = report::Format::Number;
            else if (format.compare(u"dd/mm/yy"_s, Qt::CaseInsensitive) == 0)
                c.format = report::Format::ShortDate;
        }
        // The group footer: its captions, the master row's values and the
        // sums over the group's lines, each at its place.
        auto partial = std::make_shared<std::vector<double>>();
        QStringList summed;
        QStringList summedOnceBy;
        form.Rodape.scale = report::kPixel;
        form.Rodape.height = 18;
        for (const FooterItem& f : sheet.footer) {
            report::BandField b;
            b.left = f.left;
            b.top = 2;
            b.fontSize = sheet.scrollHooks ? 9 : 0;
            if (f.field.isEmpty()) {
                if (f.caption.trimmed().isEmpty())
                    continue;
                b.text = f.caption;
                // About six report pixels a character at the footer's size,
                // and no further than where the next item's text may begin
                // (a number ends at its box's right): a longer caption is
                // printed smaller.
                double room = 6.0 * double(f.caption.size());
                for (const FooterItem& other : sheet.footer) {
                    const double begins = other.field.isEmpty() ? other.left : other.left + other.width - kFooterNumber;
                    if (begins > f.left && (!other.field.isEmpty() || !other.caption.trimmed().isEmpty()))
                        room = std::min(room, begins - f.left - 4);
                }
                b.width = std::max(30.0, room);
            } else {
                // A number ends where its box ends, however narrow the box.
                const double width = std::max(f.width, kFooterNumber);
                b.left = f.left + f.width - width;
                b.width = width;
                b.align = report::Align::Right;
                if (f.master) {
                    b.field = f.field;
                    b.format = report::Format::Number;
                } else {
                    b.name = u"SomaParcial"_s + QString::number(summed.size() + 1);
                    summed << f.field;
                    summedOnceBy << f.onceBy;
                }
            }
            form.Rodape.fields.push_back(b);
        }
        if (!summed.isEmpty())
            form.Rodape.beforePrint = [partial, summed](report::Band& band, const db::Query*) {
                for (int i = 0; i < summed.size(); ++i)
                    if (report::BandField* f = band.field(u"SomaParcial"_s + QString::number(i + 1)))
                        f->text = report::BandedReport::formatNumber(partial->at(size_t(i)), 2);
            };
        form.RodapeEndsThePage = !summed.isEmpty() && sheet.footerEndsPage;
        form.Imagem = sheet.logo;
        form.QuebraPagina = sheet.groupPageBreak;
        for (size_t i = 0; i < sheet.totals.size(); ++i) {
            const GenericTotal& t = sheet.totals[i];
            form.Somas.push_back({i < sheet.sumLabels.size() ? sheet.sumLabels[i] : QString(),
                                  std::max(0.0, t.left - 100), t.expression.isEmpty() ? t.field : t.expression, t.left,
                                  t.width, 0, t.plain});
        }
        if (sheet.totals.empty())
            form.SomaLabel = sheet.sumLabels;
        const QString master = sheet.master;
        db::Query& lines = rowsOf(sheet.dataset);
        return form.PrGenerico02(rowsOf(master), lines, [&data, &lines, master, partial, summed, summedOnceBy](db::Query&) {
            // Each group prints its own rows, selected by its key, whether
            // the template or the report links master and detail.
            data.RelacaoImpressao(master);
            // The group's partial sums, for its footer.
            partial->assign(size_t(summed.size()), 0.0);
            std::vector<QSet<QString>> met(size_t(summed.size()));
            if (lines.isOpen())
                for (lines.first(); !lines.eof(); lines.next())
                    for (int i = 0; i < summed.size(); ++i) {
                        const QString& by = summedOnceBy[i];
                        if (!by.isEmpty()) {
                            const QString value = lines.textOf(by);
                            if (met[size_t(i)].contains(value))
                                continue;
                            met[size_t(i)].insert(value);
                        }
                        (*partial)[size_t(i)] += lines.numberOf(summed[i]);
                    }
        });
    }
    if (sheet.code == u"2"_s) {
        // The first engine's template keeps its design captions.
        printing::TImpGenerico02 form(hub);
        form.TituloPrincipal = u"TituloPrincipal"_s;
        form.TituloSecundario = u"TituloSecundario"_s;
        form.TituloTerciario = u"TituloTerciario"_s;
        db::Query detail;
        return form.PrImpGenerico(none, detail, [](db::Query&) {});
    }
    return nullptr;
}

GenericContext genericContext(TMenuRelatorio& centre)
{
    GenericContext ctx;
    shell::HubContext& hub = centre.hub();
    ctx.filterCaption = centre.filter().textoFiltro;
    ctx.companyName = shell::cfg::get(hub.settings, shell::cfg::NomeEmpresa);
    const auto checked = [&](const char* name) {
        auto* r = centre.findChild<QRadioButton*>(QString::fromLatin1(name));
        return r && r->isChecked();
    };
    // The shop's logo, when it has one; never the program's.
    const QString logo = shell::cfg::text(hub.settings, shell::cfg::LogoEmpresa);
    if (!logo.isEmpty() && QFileInfo::exists(logo))
        ctx.logo = QImage(logo);
    ctx.model = checked("RdEstoqueAnalitico") ? u"Analitico"_s
                : checked("RdSuperSintetico") ? u"SuperSintetico"_s
                                              : u"Sintetico"_s;
    ctx.estilo = tickedItems(centre.findChild<QListWidget*>(u"CbEstilo"_s));
    ctx.especial = tickedItems(centre.findChild<QListWidget*>(u"CbEspecial"_s));
    ctx.pesoEstoque = centre.PesoEstoque;
    ctx.metodoPercentual = shell::cfg::get(hub.settings, shell::cfg::MetodoCalculoPercentual).trimmed();
    // The commission tab's boxes, read by the commission layouts.
    const auto boxText = [&centre](const char* name) {
        auto* e = centre.findChild<QLineEdit*>(QString::fromLatin1(name));
        return e ? e->displayText() : QString();
    };
    // The ABC curves' classes, as typed.
    ctx.abcA = boxText("A");
    ctx.abcB = boxText("B");
    ctx.abcC = boxText("C");
    ctx.inicioFinanceiro = boxText("InicioGerarFinanceiro");
    ctx.fimFinanceiro = boxText("FimGerarFinanceiro");
    ctx.inicioVendas = boxText("InicioGerarVendas");
    ctx.fimVendas = boxText("FimGerarVendas");
    ctx.vencimento = boxText("VencimentoGerar");
    ctx.subGrupo = boxText("SubGrupoComissao");
    ctx.empresaComissao = boxText("EmpresaComissao");
    if (auto* tipos = centre.findChild<QListWidget*>(u"TipoComissao"_s); tipos && tipos->currentItem())
        ctx.tipoComissao = tipos->currentItem()->text();
    if (auto* ck = centre.findChild<QCheckBox*>(u"CkClienteAnalitico"_s))
        ctx.clienteAnalitico = ck->isChecked();
    RunTables& run = centre.run();
    ctx.sum = [&hub, &run](const QString& table, const QString& field, const QString& where) {
        db::Query q(&hub.ZivaraRede);
        const QString name = table.startsWith(u"TabelaTemp"_s) ? run.table(table) : run.table(table.toLower());
        if (!q.open(u"select sum("_s + field + u") as total from "_s + name
                    + (where.isEmpty() ? QString() : u" where "_s + where))
            || q.eof())
            return 0.0;
        return q.fieldByName(u"total"_s).asFloat();
    };
    // The delivery list by district counts its customers in the run's text table.
    if (run.has(u"texto"_s)) {
        db::Query customers(&hub.ZivaraRede);
        if (customers.open(u"select count(*) as n from "_s + run.table(u"texto"_s)) && !customers.eof())
            ctx.deliveryCustomers = int(customers.fieldByName(u"n"_s).asFloat());
    }
    ctx.rowCount = [&centre](const QString& dataset) {
        db::Query* q = centre.data().dataset(dataset);
        return q && q->isOpen() ? q->recordCount() : 0;
    };
    ctx.reorder = [&centre](const QString& dataset) {
        db::Query* q = centre.data().dataset(dataset);
        if (q && !centre.data().ordering.isEmpty())
            centre.SetaOrdem(*q, dataset, centre.data().ordering);
    };
    ctx.execTmp = [&hub, &run](const QString& statement) {
        QString s = statement;
        for (const QString& logical : RunTables::logicalNames())
            if (run.has(logical))
                s.replace(QRegularExpression(u"\\b"_s + logical + u"\\b"_s), run.table(logical));
        hub.sql().ExecNetworkSql(s);
    };
    return ctx;
}

void setInventoryFileWriter(InventoryFileWriter writer) { fileWriter() = std::move(writer); }

void ImpressaoGenerica(TMenuRelatorio& centre, const QString& titulo, const QString& layout)
{
    if (layout != u"1N"_s && layout != u"2N"_s && layout != u"2"_s)
        return;
    const GenericContext ctx = genericContext(centre);
    const GenericSheet sheet = MontaRelatorio(titulo, layout, ctx);
    if (!sheet.fileTitle.isEmpty()) {
        if (fileWriter())
            fileWriter()(centre, sheet.fileTitle);
        centre.Restaurar();
        ui::quietAbort();
    }
    std::shared_ptr<report::BandedReport> r = layOutGeneric(centre.hub(), centre.data(), sheet);
    if (!r) {
        ui::ShowMessageBox(kMemoryMessage, u"Atenção"_s, u"Erro"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    centre.lastGeneric = r;
    showReport(&centre, r, u"V"_s, &centre.hub());
}

} // namespace reports::internal

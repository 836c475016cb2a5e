// The pending-orders search's listings and their print panel.
#include "workshop/listagensoficina.h"
#include <QImage>
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "printing/printing_api.h"
#include "reports/api/reportlayer.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include "workshop/oficinapendente.h"
#include "workshop/oficinanotas.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace workshop::internal {

using namespace Qt::StringLiterals;
using reports::internal::FormLine;
using reports::internal::LineForm;
namespace cfg = shell::cfg;

namespace {

// Walks the search's rows without its panels following them, and puts it
// back on its row afterwards, its panels following again.
class Solta {
public:
    // Exchanging each handler for an empty one silences the query and keeps the original in a
    // single step. The query is held by reference, so it must outlive this object.
    explicit Solta(db::Query& q)
        : q_(q), at_(q.recNo()), antes_(std::exchange(q.events.beforeScroll, {})), depois_(std::exchange(q.events.afterScroll, {}))
    {
    }
    // Runs on every way out of the scope, an exception included, so the search does not stay
    // silenced after a failed listing.
    ~Solta()
    {
        // The move comes before the handlers return, so the panels do not react to it; they still
        // show this same row. A closed query or a record number of 0 or less has no row to go back
        // to, but the handlers are put back all the same.
        if (q_.isOpen() && at_ > 0)
            q_.moveTo(at_);
        q_.events.beforeScroll = antes_;
        q_.events.afterScroll = depois_;
    }
    // A copy would move the query and restore the handlers a second time, possibly after the
    // search had gone on to another row.
    Solta(const Solta&) = delete;
    Solta& operator=(const Solta&) = delete;

private:
    db::Query& q_;
    int at_;
    std::function<void(db::Query&)> antes_, depois_;
};

// One cell of a line in the smaller size 8 type used throughout the detailed listing. The cells
// there are laid out to a common right edge of 189, as in 151 + 38, 158 + 31 and 160 + 29.
report::BandField campo(const QString& t, double left, double width, bool bold = false, report::Align a = report::Align::Left)
{
    report::BandField f = LineForm::text(t, left, width, 0, bold, a);
    f.fontSize = 8;
    return f;
}

FormLine linha(std::vector<report::BandField> fields, QColor fundo = Qt::white)
{
    FormLine l;
    l.fields = std::move(fields);
    l.background = fundo;
    return l;
}

// Serves two listings: with observacao set, the title changes and each order also carries its
// Observacao text; columns and sum stay the same.
std::shared_ptr<report::BandedReport> sintetica(shell::HubContext& hub, db::Query& os, bool observacao, const QString& descricao,
                                                const QString& legendaPlaca)
{
    printing::TGenerico01 g(hub);
    g.TituloPrincipal = observacao ? listagem::Observacao : u"Listagem Sintética de Serviços"_s;
    g.TituloSecundario = cfg::text(hub.settings, cfg::NomeEmpresa);
    g.TituloTerciario = descricao;
    // Turns widths given in pixels at 96 to the inch into millimetres: 90 becomes about 23.8, and
    // the six columns, 720 in all, take 190.5.
    const double u = 25.4 / 96.0;
    const struct {
        QString titulo;
        double largura;
        const char* campo;
        report::Align a;
    } colunas[] = {{u"Número"_s, 90, "numero", report::Align::Left},          {u"Data"_s, 60, "Data", report::Align::Center},
                   {u"Situação"_s, 130, "tiposervico", report::Align::Left},   {legendaPlaca, 80, "placa", report::Align::Left},
                   {u"Cliente"_s, 280, "cliente", report::Align::Left},        {u"Total"_s, 80, "total", report::Align::Right}};
    // Caption i and field i describe the same column, so both are filled from the same row of the
    // table.
    for (size_t i = 0; i < std::size(colunas); ++i) {
        g.Lb[i].caption = colunas[i].titulo;
        g.Lb[i].width = colunas[i].largura * u;
        g.Db[i].field = QString::fromLatin1(colunas[i].campo);
        // The four middle columns, date to customer, take their own field as hint; the number and
        // the total get none.
        if (i >= 1 && i <= 4)
            g.Db[i].hint = g.Db[i].field;
        g.Db[i].align = colunas[i].a;
    }
    // Positions 1 and 5 are the date and the total in the table above; reordering its rows means
    // changing these indexes too.
    g.Db[1].origin = u"DD/MM/AA"_s;
    g.Db[5].helpKeyword = u"#,##0.00"_s;
    g.Soma[0].field = u"total"_s;
    g.Soma[0].helpKeyword = u"#,##0.00"_s;
    g.SomaLabel[0] = u"Total...:"_s;
    if (observacao)
        g.MbDetalhada = u"Observacao"_s;
    return g.PrGenerico(os);
}

// Lays out each order line by line: customer and number, a six-line vehicle block, the item lines
// and the order's total, with a grand total at the end. It moves the search's own query, so the
// caller must hold a Solta around it.
std::shared_ptr<report::BandedReport> analitica(shell::HubContext& hub, db::Query& os, const QString& descricao,
                                                const QStringList& legendas)
{
    LineForm f;
    f.title = u"Listagem Analitica de Serviços"_s;
    f.subtitle = descricao;
    f.company = cfg::text(hub.settings, cfg::NomeEmpresa);
    // Both queries are declared outside the loop and reopened for each order.
    db::Query veiculo(&hub.ZivaraRede), det(&hub.ZivaraRede);
    const QStringList colunasVeiculo = {u"Placa"_s, u"Modelo"_s, u"Chassi"_s, u"Marca"_s, u"Ano"_s, u"Cor"_s};
    double geral = 0;
    for (os.first(); !os.eof(); os.next()) {
        const QString numero = os.textOf(u"Numero"_s), empresa = os.textOf(u"Empresa"_s);
        hub.sql().OpenQueryRetrying(veiculo, hub.ZivaraRede, u"select * from veiculos where Placa="_s + db::quote(os.textOf(u"Placa"_s)), false);
        // Items are matched on company and number together, so an order of another company with
        // the same number does not mix in.
        hub.sql().OpenQueryRetrying(det, hub.ZivaraRede,
                                    u"select * from osdet where Empresa="_s + db::quote(empresa) + u" and Numero="_s + db::quote(numero)
                                        + u" order by Recno"_s,
                                    false);
        f.add(linha({campo(u"Cliente:"_s, 0, 15, true), campo(os.textOf(u"Cliente"_s), 16, 110), campo(u"Número:"_s, 135, 15, true),
                     campo(numero, 151, 38)}));
        // A lookup that failed to open and a plate with no vehicle are treated alike: the labels
        // print with blank values.
        const auto temVeiculo = veiculo.isOpen() && !veiculo.isEmpty();
        // The vehicle down the left; complaint, opinion and dates beside it.
        const QString meio[] = {u"Defeito Reclamado:"_s, os.textOf(u"DefeitoReclamado"_s), u"Parecer:"_s, os.textOf(u"Observacao"_s)};
        const db::Field conclusao = os.fieldByName(u"ConclusaoServico"_s);
        const QString direita[] = {u"Data:"_s, shell::FormatDateText(os.fieldByName(u"Data"_s).asDate()), u"Conclusão:"_s,
                                   conclusao.isNull() ? QString() : shell::FormatDateTimeText(conclusao.asDateTime())};
        // Six rows, one for each vehicle column. The two side arrays hold only four entries, hence
        // the i < 4 tests; a short legendas list merely gives an empty label.
        for (int i = 0; i < 6; ++i) {
            std::vector<report::BandField> l{campo(legendas.value(i), 0, 22, true),
                                             campo(temVeiculo ? veiculo.textOf(colunasVeiculo[i]) : QString(), 23, 40)};
            if (i < 4)
                l.push_back(campo(meio[i], 66, 90, i % 2 == 0));
            if (i < 4)
                l.push_back(campo(direita[i], 158, 31, i % 2 == 0));
            f.add(linha(std::move(l)));
        }
        f.add(linha({campo(u"Código"_s, 0, 22, true), campo(u"Descrição"_s, 23, 90, true),
                     campo(u"Preço Unitário"_s, 114, 25, true, report::Align::Right), campo(u"Qtde"_s, 140, 18, true, report::Align::Right),
                     campo(u"Total"_s, 160, 29, true, report::Align::Right)}));
        // If the items could not be read, the order still prints with its heading and total, only
        // without item lines.
        if (det.isOpen())
            for (det.first(); !det.eof(); det.next())
                f.add(linha({campo(det.textOf(u"Codigo"_s), 0, 22), campo(det.textOf(u"Descricao"_s), 23, 90),
                             campo(dinheiro(det.fieldByName(u"PrecoVenda"_s).asFloat()), 114, 25, false, report::Align::Right),
                             campo(shell::FormatGeneral(det.fieldByName(u"Qtde"_s).asFloat()), 140, 18, false, report::Align::Right),
                             campo(dinheiro(det.fieldByName(u"Total"_s).asFloat()), 160, 29, false, report::Align::Right)}));
        // The total comes from the order's own field and is not added up from the items printed
        // above. Orders of 100.00 and 50.50 bring the grand total to 150.50.
        const double total = os.fieldByName(u"Total"_s).asFloat();
        geral += total;
        f.add(linha({campo(u"Total "_s + numero, 100, 58, true), campo(dinheiro(total), 160, 29, true, report::Align::Right)},
                    QColor(255, 255, 230)));
    }
    // Stands outside the loop, so a search with no rows still yields a report with a zero grand
    // total.
    f.add(linha({campo(u"TOTAL GERAL"_s, 100, 58, true), campo(dinheiro(geral), 160, 29, true, report::Align::Right)}));
    auto r = f.build();
    // The company's logo heads every page.
    const QString logo = cfg::text(hub.settings, cfg::LogoEmpresa);
    if (!logo.isEmpty())
        r->picture = QImage(logo);
    return r;
}

} // namespace

// Any type other than the detailed one and the one with remarks gets the short listing. The first
// legend names the plate column there, with "Placa" used only when the list is empty.
std::shared_ptr<report::BandedReport> ListagemOficina(shell::HubContext& hub, db::Query& os, const QString& tipo,
                                                      const QString& descricao, const QStringList& legendas)
{
    // Must be created before either builder runs and live until it returns: the search is put back
    // on its row only once the report has been made.
    Solta solta(os);
    if (tipo == listagem::Analitica)
        return analitica(hub, os, descricao, legendas);
    return sintetica(hub, os, tipo == listagem::Observacao, descricao, legendas.value(0, u"Placa"_s));
}

// Builds the panel hidden and returns the button that opens it, leaving its placing to the caller.
// The handlers keep references to hub and busca; their connections end with busca, so hub must
// live at least as long as that window.
QPushButton* criaPainelListagens(shell::HubContext& hub, TOficinaPendente& busca, const QStringList& legendas)
{
    auto* botao = ui::button(&busca, u"PreviewServico"_s, u"Preview"_s, Qt::NoFocus);
    auto* painel = ui::panel(&busca, u"PnImpressao"_s);
    painel->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(painel);
    auto* titulo = new QLabel(u"Impressão"_s, painel);
    titulo->setStyleSheet(u"color: #804000; font-weight: bold"_s);
    auto* lista = new QListWidget(painel);
    lista->setObjectName(u"TipoImpressao"_s);
    // The item texts double as the type passed to ListagemOficina, so they must come from the same
    // constants it compares with.
    lista->addItems({listagem::Sintetica, listagem::Analitica, listagem::Observacao});
    lista->setCurrentRow(0);
    v->addWidget(titulo);
    v->addWidget(lista);
    auto* botoes = new QHBoxLayout;
    auto* impressora = ui::button(painel, u"DefineImpressora"_s, u"Impressora"_s);
    impressora->setToolTip(u"Escolher Impressora"_s);
    auto* preview = ui::button(painel, u"Preview"_s, u"&Preview"_s);
    auto* imprimir = ui::button(painel, u"Imprimir"_s, u"&Imprimir"_s);
    auto* sair = ui::button(painel, u"SaidaImpressao"_s, u"Esc"_s);
    sair->setToolTip(u"Saída "_s);
    for (QPushButton* b : {impressora, preview, imprimir, sair})
        botoes->addWidget(b);
    v->addLayout(botoes);
    painel->resize(360, 180);
    // Hidden explicitly, since a child widget would otherwise appear together with its window.
    painel->hide();

    QObject::connect(botao, &QPushButton::clicked, &busca, [&busca, painel, lista] {
        shell::ShowCenteredPanel(painel, lista, busca.width(), busca.height(), true);
    });
    QObject::connect(sair, &QPushButton::clicked, &busca, [&busca, painel] {
        painel->hide();
        busca.ClienteBusca->setFocus();
    });
    QObject::connect(impressora, &QPushButton::clicked, &busca, [&hub] { ui::runGuarded([&hub] { hub.printers().ShowPrinterChoice(); }); });
    // Shared by both buttons, which differ only in the mode handed to the report display: "V" from
    // Preview, "P" from Imprimir. Each connection holds its own copy of this lambda.
    const auto roda = [&hub, &busca, painel, lista, legendas](const QString& modo) {
        ui::runGuarded([&] {
            const QString tipo = lista->currentItem() ? lista->currentItem()->text() : QString();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            std::shared_ptr<report::BandedReport> r;
            {
                // Override cursors stack, so each one set must be undone once. The destructor does
                // so even if the listing throws, and the inner scope ends before the report is
                // shown, so the wait cursor is gone by then.
                struct Cursor {
                    ~Cursor() { QApplication::restoreOverrideCursor(); }
                } cursor;
                r = ListagemOficina(hub, busca.Os, tipo, busca.descricao(), legendas);
            }
            // The detailed listing closes the panel first; the other two leave it open, ready for
            // another choice.
            if (tipo == listagem::Analitica)
                painel->hide();
            reports::internal::showReport(&busca, r, modo, &hub);
        });
    };
    QObject::connect(preview, &QPushButton::clicked, &busca, [roda] { roda(u"V"_s); });
    QObject::connect(imprimir, &QPushButton::clicked, &busca, [roda] { roda(u"P"_s); });
    return botao;
}

} // namespace workshop::internal

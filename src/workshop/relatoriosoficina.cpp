// The workshop report menu: the list of reports, the period and the
// selections each report shows, and "&Siga", which runs the chosen builder
// and previews its form.
#include "workshop/relatoriosoficina.h"
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "reports/api/reportlayer.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// A date field whose mask holds the slashes and takes two digits for the day, two for the month
// and four for the year. It is the same dd/MM/yyyy shape that showEvent writes, as in 01/03/2024.
QLineEdit* campoData(QWidget* parent, const QString& name)
{
    QLineEdit* e = ui::edit(parent, name, 90);
    e->setInputMask(u"99/99/9999"_s);
    return e;
}

// A box that cannot be typed in, so the text a report filters by is one of the loaded entries, or
// empty when nothing is selected.
QComboBox* caixa(QWidget* parent, const QString& name)
{
    QComboBox* c = ui::combo(parent, name);
    c->setEditable(false);
    c->setMinimumWidth(180);
    return c;
}

} // namespace

// Builds the controls first, then fills the lists, then connects the signals and selects a report.
// The order matters, because TipoRelatorioClick shows and hides nearly all of these controls and
// needs them to exist.
TRelatoriosOficina::TRelatoriosOficina(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"RelatoriosOficina"_s);
    setWindowTitle(u"Relatórios, Listagens"_s);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    TipoRelatorio = new QListWidget(this);
    TipoRelatorio->setObjectName(u"TipoRelatorio"_s);
    TipoRelatorio->setMinimumWidth(330);
    top->addWidget(TipoRelatorio, 1);

    auto* direita = new QVBoxLayout;
    Periodo = new QGroupBox(u" Data da O.S. / Orçamento "_s, this);
    Periodo->setObjectName(u"Periodo"_s);
    auto* pl = new QGridLayout(Periodo);
    DocumentoInicio = campoData(Periodo, u"DocumentoInicio"_s);
    DocumentoFim = campoData(Periodo, u"DocumentoFim"_s);
    pl->addWidget(new QLabel(u"Início"_s, Periodo), 0, 0);
    pl->addWidget(DocumentoInicio, 0, 1);
    pl->addWidget(new QLabel(u"Fim"_s, Periodo), 1, 0);
    pl->addWidget(DocumentoFim, 1, 1);
    // The calendar under each date's picture.
    int linha = 0;
    // The row counter also picks the button's name: row 0 puts Image1 beside the start date, row 1
    // puts Image2 beside the end date.
    for (QLineEdit* data : {DocumentoInicio, DocumentoFim}) {
        QPushButton* imagem = ui::button(Periodo, linha == 0 ? u"Image1"_s : u"Image2"_s, QString(), Qt::NoFocus);
        // The program folder's picture, else the style's: never a blank button.
        const QString figura = hub_.inProgramFolder(u"bmp/data.bmp"_s);
        imagem->setIcon(QFile::exists(figura) ? QIcon(figura) : QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        imagem->setFixedWidth(28);
        imagem->setToolTip(u"Calendário"_s);
        pl->addWidget(imagem, linha++, 2);
        // The button and its date field are captured by value, because the loop variables are gone
        // when the click comes. The popup is placed at the button's lower left corner in screen
        // coordinates.
        connect(imagem, &QPushButton::clicked, this, ui::guarded([this, imagem, data] {
            const QPoint abaixo = imagem->mapToGlobal(QPoint(0, imagem->height()));
            shell::ShowCalendarPopup(hub_, data, {}, abaixo.y(), abaixo.x());
        }));
    }
    direita->addWidget(Periodo);

    Selecao = new QGroupBox(u" Seleção Específica "_s, this);
    Selecao->setObjectName(u"Selecao"_s);
    auto* sl = new QGridLayout(Selecao);
    LbPlaca = ui::label(Selecao, u"LbPlaca"_s, u"Placa Veículo"_s);
    CbVeiculo = caixa(Selecao, u"CbVeiculo"_s);
    LbSituacao = ui::label(Selecao, u"LbSituacao"_s, u"Situação"_s);
    CbSituacao = caixa(Selecao, u"CbSituacao"_s);
    LbEmpresa = ui::label(Selecao, u"LbEmpresa"_s, u"Empresa"_s);
    CbEmpresa = caixa(Selecao, u"CbEmpresa"_s);
    LbFuncionario = ui::label(Selecao, u"LbFuncionario"_s, u"Funcionário"_s);
    CbFuncionario = caixa(Selecao, u"CbFuncionario"_s);
    LbDe = ui::label(Selecao, u"LbDe"_s, u"de"_s);
    EdInicio = ui::edit(Selecao, u"EdInicio"_s, 90);
    LbAte = ui::label(Selecao, u"LbAte"_s, u"até"_s);
    EdFim = ui::edit(Selecao, u"EdFim"_s, 90);
    int r = 0;
    // One grid row per label and field. The grid gives no room to hidden widgets, so the rows
    // close up when TipoRelatorioClick hides a pair; label and field must be hidden together.
    for (auto [l, w] : std::initializer_list<std::pair<QLabel*, QWidget*>>{
             {LbPlaca, CbVeiculo}, {LbSituacao, CbSituacao}, {LbEmpresa, CbEmpresa}, {LbFuncionario, CbFuncionario}, {LbDe, EdInicio}, {LbAte, EdFim}}) {
        sl->addWidget(l, r, 0);
        sl->addWidget(w, r++, 1);
    }
    direita->addWidget(Selecao);
    direita->addStretch();
    top->addLayout(direita);
    layout->addLayout(top);

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(u"Progresso"_s, this));
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(u"Progresso"_s);
    Progresso->setValue(0);
    baixo->addWidget(Progresso, 1);
    Siga = ui::button(this, u"SigaRelatorio"_s, u"&Siga"_s);
    Siga->setToolTip(u"Executar"_s);
    Del = ui::button(this, u"Del"_s, u"Del"_s);
    Del->setToolTip(u"Click no Campo e Tecle DEL"_s);
    Sair = ui::button(this, u"SairSet"_s, u"Esc"_s);
    Sair->setToolTip(u"Sair de Relatórios"_s);
    baixo->addWidget(Siga);
    baixo->addWidget(Del);
    baixo->addWidget(Sair);
    layout->addLayout(baixo);
    setEscapeButton(Sair);

    // The boxes' lists.
    db::Query q(&hub_.ZivaraRede);
    // The blank entry goes in before the query, here and in the boxes below, so a box can be left
    // without a choice even when its list could not be read.
    CbFuncionario->addItem(QString());
    // People who have left are not offered: only a null or empty Demissao passes. The names are
    // listed in upper case.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Nome from vendedor where Demissao='' or Demissao is null order by Nome"_s, false))
        for (q.first(); !q.eof(); q.next())
            CbFuncionario->addItem(q.field(0).asString().toUpper());
    CbSituacao->addItem(QString());
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Descricao from tiposer order by Descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            CbSituacao->addItem(q.field(0).asString());
    CbEmpresa->addItem(QString());
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Descricao from empresa order by Descricao"_s, false))
        for (q.first(); !q.eof(); q.next())
            CbEmpresa->addItem(q.field(0).asString());
    carregaVeiculos(u"select Placa from veiculos order by Placa"_s);
    // A configured legend replaces "Placa Veículo"; a failed query, no row or a blank value keeps
    // the design text. filtro() passes the label on, so it also reaches column titles and the
    // history report's message.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select NomelabelPlaca from configgr limit 1"_s, false) && !q.isEmpty()
        && !q.field(0).asString().trimmed().isEmpty())
        LbPlaca->setText(q.field(0).asString());
    // Read once, so a change of this setting shows in the history report's title only after the
    // menu is opened anew.
    tipoOficina_ = cfg::get(hub_.settings, cfg::TipoOficina);

    using namespace relatorio;
    // Only this report depends on a right. Without it the name is not listed, and so cannot be
    // chosen.
    if (hub_.rights().UserHasRight(u"oficinarelcontratovencer"_s))
        TipoRelatorio->addItem(ContratosVencendo);
    TipoRelatorio->addItems({GerarPreventiva, Historico, CaixaConcluido, CaixaPendente, Servicos, NotasFaltantes, Rentabilidade,
                             TempoAtendimento});
    // After sorting, a report's row depends on which names are listed, so the code compares the
    // item's text and not its row.
    TipoRelatorio->sortItems();
    for (QComboBox* c : {CbVeiculo, CbSituacao, CbEmpresa, CbFuncionario})
        c->installEventFilter(this);

    connect(TipoRelatorio, &QListWidget::currentRowChanged, this, [this] { TipoRelatorioClick(); });
    connect(Siga, &QPushButton::clicked, this, ui::guarded([this] { SigaRelatorioClick(); }));
    // The button only tells how to clear a box: the Delete key in it.
    connect(Del, &QPushButton::clicked, this, [this] {
        if (auto* c = qobject_cast<QComboBox*>(focusWidget()))
            c->setCurrentIndex(-1);
    });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
    // The signal comes only when the current row changes; the explicit call after it makes the
    // controls match the selected report in either case.
    TipoRelatorio->setCurrentRow(0);
    TipoRelatorioClick();
    resize(720, 360);
}

// Refills the plate box from the first column of `sql` and keeps the plate chosen before if the
// new list still has it.
void TRelatoriosOficina::carregaVeiculos(const QString& sql)
{
    const QString atual = CbVeiculo->currentText();
    CbVeiculo->clear();
    CbVeiculo->addItem(QString());
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
        for (q.first(); !q.eof(); q.next())
            CbVeiculo->addItem(q.field(0).asString());
    // findText answers -1 for a plate no longer listed, and max turns that into 0, the blank
    // entry.
    CbVeiculo->setCurrentIndex(std::max(0, CbVeiculo->findText(atual)));
}

// Keeps one menu at a time. A new window is deleted when closed, so the returned pointer holds
// only while the window is open.
TRelatoriosOficina* TRelatoriosOficina::DefineForm(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    auto* tela = shell::Screens::openSingle<TRelatoriosOficina>(
        [&] {
            auto* s = new TRelatoriosOficina(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    tela->setWindowTitle(u"Geração de Relatórios"_s);
    // Only a new window is placed and shown. One already open is just raised, which leaves its
    // chosen period and selections alone; Restaurar below resets only the title and the progress
    // bar.
    if (created) {
        shell::PlaceUnderTopBar(tela, hub);
        tela->show();
    }
    tela->Restaurar();
    tela->raise();
    tela->activateWindow();
    tela->TipoRelatorio->setFocus();
    return tela;
}

// Sets the period from the first of the current month to today: shown on 17/05/2024 it reads
// 01/05/2024 to 17/05/2024. Dates typed before are replaced whenever the window is shown again.
void TRelatoriosOficina::showEvent(QShowEvent* e)
{
    ui::Screen::showEvent(e);
    const QDate hoje = QDate::currentDate();
    DocumentoInicio->setText(QDate(hoje.year(), hoje.month(), 1).toString(u"dd/MM/yyyy"_s));
    DocumentoFim->setText(hoje.toString(u"dd/MM/yyyy"_s));
    TipoRelatorio->setFocus();
}

bool TRelatoriosOficina::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key clears a box, so that its clause is left out.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        if (auto* c = qobject_cast<QComboBox*>(watched)) {
            // Index -1 selects no entry, so currentText() is empty just as with the blank one.
            // Returning true keeps the key from reaching the box.
            c->setCurrentIndex(-1);
            return true;
        }
    return ui::Screen::eventFilter(watched, event);
}

// Puts the controls in a common starting state, then shows or hides what the chosen report needs,
// so nothing is left over from the previous choice. This also decides the filters, since filtro()
// ignores boxes out of sight. The company pair appears only with the multi-company setting on.
void TRelatoriosOficina::TipoRelatorioClick()
{
    using namespace relatorio;
    const QString escolha = TipoRelatorio->currentItem() ? TipoRelatorio->currentItem()->text() : QString();
    const bool multi = cfg::get(hub_.settings, cfg::MultiEmpresa);
    for (QWidget* w : std::initializer_list<QWidget*>{LbPlaca, CbVeiculo, LbFuncionario, CbFuncionario, LbDe, EdInicio, LbAte, EdFim})
        w->setVisible(false);
    LbEmpresa->setVisible(multi);
    CbEmpresa->setVisible(multi);
    Periodo->setTitle(u" Data da O.S. / Orçamento "_s);
    for (QWidget* w : std::initializer_list<QWidget*>{LbSituacao, CbSituacao, Selecao})
        w->setVisible(true);
    if (escolha == GerarPreventiva) {
        // With the company box hidden, filtro() passes an empty company and RelGerarPreventiva
        // falls back to the default one.
        LbEmpresa->setVisible(false);
        CbEmpresa->setVisible(false);
    } else if (escolha == NotasFaltantes) {
        for (QWidget* w : std::initializer_list<QWidget*>{LbDe, EdInicio, LbAte, EdFim})
            w->setVisible(true);
        LbSituacao->setVisible(false);
        CbSituacao->setVisible(false);
    } else if (escolha == ContratosVencendo) {
        // Hiding the group hides what it contains without touching each box's own flag, which is
        // why the flags are set again on every change of report.
        Selecao->setVisible(false);
    } else if (escolha == Historico) {
        LbPlaca->setVisible(true);
        CbVeiculo->setVisible(true);
    } else if (escolha == Servicos) {
        LbFuncionario->setVisible(true);
        CbFuncionario->setVisible(true);
    }
}

// Takes a snapshot of the controls for one run. Visibility is asked relative to the window, so it
// does not depend on the window itself being on screen. Dates and number range are copied as
// typed; checking them is left to the builders.
FiltroOficina TRelatoriosOficina::filtro() const
{
    FiltroOficina f;
    f.inicio = DocumentoInicio->text();
    f.fim = DocumentoFim->text();
    // A box out of sight gives no clause.
    const auto texto = [](const QComboBox* c) { return c->isVisibleTo(c->window()) ? c->currentText() : QString(); };
    f.situacao = Selecao->isVisibleTo(this) ? texto(CbSituacao) : QString();
    f.empresa = Selecao->isVisibleTo(this) ? texto(CbEmpresa) : QString();
    f.funcionario = texto(CbFuncionario);
    f.placa = texto(CbVeiculo);
    f.de = EdInicio->text();
    f.ate = EdFim->text();
    f.legendaPlaca = LbPlaca->text();
    f.tipoOficina = tipoOficina_;
    f.campoInicio = DocumentoInicio;
    f.campoFim = DocumentoFim;
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so the maximum is at least 1
    // when a report finds no rows.
    f.progresso = [this](int feito, int total) {
        Progresso->setMaximum(std::max(1, total));
        Progresso->setValue(feito);
    };
    return f;
}

// repaint() draws at once instead of queuing the paint, because the builder that follows runs on
// this same thread.
void TRelatoriosOficina::MudaTitulo(const QString& texto)
{
    setWindowTitle(texto);
    repaint();
}

void TRelatoriosOficina::Restaurar()
{
    setWindowTitle(u"Geração de Relatórios"_s);
    repaint();
    Progresso->setValue(0);
}

// Takes the filter, runs the builder matching the chosen name and previews what it returns. Apart
// from the preventive run, which yields no form, the branches only fill `rel`, and the preview is
// shared at the end.
void TRelatoriosOficina::SigaRelatorioClick()
{
    using namespace relatorio;
    const QString escolha = TipoRelatorio->currentItem() ? TipoRelatorio->currentItem()->text() : QString();
    const FiltroOficina f = filtro();
    // Puts cursor and title back whichever way the handler is left, including a builder that
    // aborts. Qt stacks override cursors, so the flag makes sure the one set here is taken off
    // once, although devolve() is called early and again by the destructor.
    struct Fim {
        TRelatoriosOficina* t;
        bool cursor = true;
        void devolve()
        {
            if (cursor)
                QApplication::restoreOverrideCursor();
            cursor = false;
        }
        ~Fim()
        {
            devolve();
            t->Restaurar();
        }
    } fim{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared before `rel` and therefore destroyed after it, so the run's tables stay in hand
    // while this function holds the report.
    reports::internal::RunTables run(hub_);
    Relatorio rel;
    if (escolha == Servicos) {
        MudaTitulo(u"Gerando Movimento dos Serviços"_s);
        rel = RelMovimentoServicos(hub_, run, f);
    } else if (escolha == CaixaPendente || escolha == CaixaConcluido) {
        MudaTitulo(u"Gerando Movimento do Caixa"_s);
        rel = escolha == CaixaPendente ? RelMovimentoCaixaPendente(hub_, run, f) : RelMovimentoCaixaConcluido(hub_, run, f);
    } else if (escolha == Rentabilidade) {
        MudaTitulo(u"Gerando Rentabilidade Por O.S."_s);
        rel = RelRentabilidade(hub_, run, f);
    } else if (escolha == TempoAtendimento) {
        MudaTitulo(u"Gerando Movimento do Caixa"_s);
        // One moment is taken here for the whole report, so that open orders are all measured
        // against the same end.
        rel = RelTempoAtendimento(hub_, run, f, QDateTime::currentDateTime());
    } else if (escolha == Historico) {
        // Without a plate the builder shows a message and stops; the focus is moved first, so the
        // user comes back to the box to fill.
        if (f.placa.trimmed().isEmpty())
            CbVeiculo->setFocus();
        MudaTitulo(u"Histórico de "_s + tipoOficina_);
        rel = RelHistoricoVeiculo(hub_, run, f);
    } else if (escolha == ContratosVencendo) {
        MudaTitulo(u"Gerando Contratos Vencendo"_s);
        rel = RelContratoVencendo(hub_, run, f);
        // Offers all vehicles again, since an earlier preventive run may have narrowed the plate
        // box to those under contract.
        carregaVeiculos(u"select Placa from veiculos order by Placa"_s);
    } else if (escolha == NotasFaltantes) {
        rel = RelNotasAusentes(hub_, f);
    } else if (escolha == GerarPreventiva) {
        MudaTitulo(u"Gerando Contratos Vencendo"_s);
        // The builder ends with a message box, so the wait cursor is removed before it starts.
        fim.devolve();
        RelGerarPreventiva(hub_, f);
        // The plate box now offers the contracted vehicles.
        carregaVeiculos(u"select Placa from veiculos where cliente<>'' and contratonumero<>'' order by Placa"_s);
        return;
    }
    // The cursor goes back before the preview opens. `rel` is null when no report was selected,
    // and then nothing is shown.
    fim.devolve();
    if (rel)
        reports::internal::showReport(this, rel, u"V"_s, &hub_);
}

} // namespace workshop::internal

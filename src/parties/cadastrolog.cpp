// The activity-log viewer: the grid of the events a filter chose, read into
// a scratch table, with the detail of the current one.
#include "parties/cadastrocliente.h"
#include "shell/components/registerscreen.h"
#include "parties/cadastroparts.h"
#include "shell/components/registerframe.h"
#include "shell/components/popuppanel.h"
#include "platform/ui/form.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QTableView>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

void TCadastroCliente::buildLogPanel()
{
    addRegisterPanel(log_, u"PnLog"_s, u"DbgLog"_s,
                     {{.field = u"Empresa"_s, .title = u"Empresa"_s},
                      {.field = u"Sistema"_s, .title = u"Sistema"_s},
                      {.field = u"Data"_s,
                       .title = u"Data"_s,
                       .alignment = int(Qt::AlignCenter),
                       .text = [](const db::Field& f) { return f.isNull() ? QString() : f.asDateTime().toString(u"dd/MM/yy HH:mm"_s); }},
                      {.field = u"Operacao"_s, .title = u"Operação"_s},
                      {.field = u"Usuario"_s, .title = u"Usuário"_s}},
                     {100, 140, 135, 260, 180});
    PnLog = log_.panel;
    DbgLog = log_.grid;
    logModel = log_.model;
    // Error rows stay maroon when selected.
    logModel->setCellRule([this](int row, int, int role) -> QVariant {
        const bool error = row >= 0 && row < int(log_.marked.size()) && log_.marked[size_t(row)];
        if (error && role == Qt::BackgroundRole)
            return ui::toQColor(ui::clMaroon);
        if (error && role == Qt::ForegroundRole)
            return ui::toQColor(ui::clWhite);
        if (role == Qt::BackgroundRole && row >= 0 && (row + 1) % 2 == 0)
            return ui::toQColor(kEvenRow);
        return {};
    });
    DbgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogDetalhe = new QPlainTextEdit(PnLog);
    LogDetalhe->setObjectName(u"LogDetalhe"_s);
    LogDetalhe->setReadOnly(true);
    using namespace ui::layout;
    Column{Margins{0, 0, 0, 0}, DbgLog, ui::label(PnLog, u"LbLogDetalhe"_s, u"Descrição Detalhada da Atividade"_s), LogDetalhe}
        .attachTo(PnLog);
    PnLog->hide();
}

void TCadastroCliente::buildLogFilterPanel()
{
    static const char* const kOperations[] = {
        "Agenda Visita Exclusão", "Altera Data", "Altera Valor", "Alteração", "Alteração Arquivo", "Arquivamento", "Ativamento", "Aviso",
        "Backup Programado", "Baixa Multipla", "Baixa Pagamento", "Capturar HD", "Capturar Internet", "Capturar Preço",
        "Cheque Multiplo", "Cheque Simples", "Comando Sql", "Config", "Contagem", "Conversão", "Data Antiga", "Desconto Liberação",
        "Desfragmentação", "Direitos", "Distribuir", "Doc", "Email", "Email Inexistente", "Entrada Automática", "Erro", "Excluir Ítem",
        "Exclusão", "Exclusão Caixa", "Exclusão de Movimento", "Exclusão Devolução", "Expedição", "Filial Receber", "Fiscal",
        "Fragmento", "Fundos Perdidos Ativado", "Fundos Perdidos Envio", "Graficos", "Impressora", "Inatividade", "Inclusão",
        "Inclusão a Pagar", "Inclusão a Receber", "Inclusão Com Pagar", "Inclusão Com Pagas", "Inclusão de Clientes",
        "Inclusão Pagas", "Indexa Sql", "Informativo Ignorado", "Informativo Recebido", "Liberação Atendimento", "Liberação Remota",
        "Marcação Dentista Diferente", "Matriz Enviar", "Matriz Receber", "Memória Fiscal", "Númeração de Envelope",
        "Númeração de Nota Fiscal", "Ponto Ocorrência", "Preço Abaixo do Mínimo", "Produto Desativado", "Projeçao de Multa",
        "Prorrogação", "Prorrogação Impressão", "Reimpressão de Nota Fiscal", "Reimpressão de Produto", "Retroativo", "Saída",
        "Senha", "Senha Alterar", "Senha Email", "Senha Errada", "System Comando", "System Open", "Ruzavir", "TEF Confirmação",
        "Tempo Relatório"};
    PnFiltroLog = shell::popupPanel(this, u"PnFiltroLog"_s);
    QStringList operations;
    for (const char* o : kOperations)
        operations << QString::fromUtf8(o);
    operations.sort(Qt::CaseInsensitive);
    LogFiltroOperacao = ui::combo(PnFiltroLog, u"LogFiltroOperacao"_s);
    LogFiltroOperacao->addItems(operations);
    LogFiltroSistema = ui::combo(PnFiltroLog, u"LogFiltroSistema"_s);
    LogFiltroSistema->addItems({u"Quorex"_s, u"Rezoru ro Zoved"_s});
    for (QComboBox* c : {LogFiltroOperacao, LogFiltroSistema}) {
        c->setEditable(true);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        c->installEventFilter(this);
    }
    auto box = [this](const char* name) {
        QLineEdit* e = ui::edit(PnFiltroLog, QString::fromLatin1(name));
        logFilterEdits.insert(QString::fromLatin1(name), e);
        e->installEventFilter(this);
        return e;
    };
    QLineEdit* user = box("LogFiltroUsuario");
    QLineEdit* start = box("LogFiltroInicio");
    QLineEdit* end = box("LogFiltroFim");
    QLineEdit* text = box("LogFiltroTexto");
    QLineEdit* company = box("LogFiltroEmpresa");
    for (QLineEdit* e : {start, end})
        e->setInputMask(u"99/99/9999 99:99;_"_s);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    start->setText(today + u" 00:01"_s);
    end->setText(today + u" 23:59"_s);
    const auto buttons = shell::panelButtons(PnFiltroLog, {{u"BtFiltrarLog"_s, u"Siga"_s, {}, [this] { runLogFilter(); }},
                                                           {u"BtFiltroLogSaida"_s, u"Esc"_s, {}, [this] { hidePanels(); }},
                                                           {u"BtFiltroLogCancelar"_s, u"Cancelar"_s, {}, [this] { CancelarFiltroClick(); }}});
    auto caption = [this](const char* name, const QString& text) { return ui::label(PnFiltroLog, QString::fromLatin1(name), text); };
    using namespace ui::layout;
    Grid{with(caption("TituloFiltroLog", u"Filtrar Log"_s)).span(2), br,
         caption("LbLogFiltroOperacao", u"Operação"_s), LogFiltroOperacao, br,
         caption("LbLogFiltroUsuario", u"Usuário"_s), user, br,
         caption("LbLogFiltroSistema", u"Sistema"_s), LogFiltroSistema, br,
         caption("LbLogFiltroInicio", u"Início"_s), start, br,
         caption("LbLogFiltroFim", u"Fim"_s), end, br,
         caption("LbLogFiltroTexto", u"Texto"_s), text, br,
         caption("LbLogFiltroEmpresa", u"Empresa"_s), company, br,
         Item(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}).span(2)}
        .attachTo(PnFiltroLog);
}

void TCadastroCliente::EditarLog(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    TCadastroCliente* screen = openRegisterScreen<TCadastroCliente>(hub, parent, &created);
    screen->openLog();
    if (created)
        screen->show();
    else
        screen->FiltroClick();
}

void TCadastroCliente::openLog()
{
    resetMode();
    mode_ = Mode::Log;
    register_->activate(int(Mode::Log) - 1);
    for (QPushButton* b : {ListaEmail, Pesquisar, Gravar, Excluir, Incluir, Cancelar, BotaoMalaDireta})
        b->setVisible(false);
    FiltroOff->setVisible(true);
    FiltroOn->setVisible(false);
    Imprimir->setVisible(true);
    Alterar->setEnabled(false);
    sortColumn = u"data"_s;
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) != u"N"_s;
    for (const char16_t* name : {u"LogFiltroEmpresa", u"LbLogFiltroEmpresa"})
        PnFiltroLog->findChild<QWidget*>(QString::fromUtf16(name))->setVisible(multi);
    if (scratchTable.isEmpty())
        scratchTable = hub_.sql().NewTempTableName();
    setWindowTitle(u"Log de Atividades"_s);
    enableIcons();
    drawTitles();
    PnLog->show();
    askFilterOnShow_ = !isVisible();
    if (!askFilterOnShow_)
        FiltroClick();
}

void TCadastroCliente::runLogFilter()
{
    LogFilterFields in;
    in.operacao = LogFiltroOperacao->currentText();
    in.usuario = logFilterEdits.value(u"LogFiltroUsuario"_s)->text();
    if (logFilterEdits.value(u"LogFiltroEmpresa"_s)->isVisibleTo(this))
        in.empresa = logFilterEdits.value(u"LogFiltroEmpresa"_s)->text();
    in.texto = logFilterEdits.value(u"LogFiltroTexto"_s)->text();
    in.sistema = LogFiltroSistema->currentText();
    in.inicio = logFilterEdits.value(u"LogFiltroInicio"_s)->text();
    in.fim = logFilterEdits.value(u"LogFiltroFim"_s)->text();
    const LogFilter filter = buildLogFilter(in);
    if (!filter.valid) {
        shell::tellUser(u", informe o Início e o Fim com data e hora válidas !!!"_s, ui::clRed);
        logFilterEdits.value(u"LogFiltroInicio"_s)->setFocus();
        return;
    }
    logFilter = filter;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    Log.close();
    fillLogTable(hub_, scratchTable, filter);
    load(u"select * from "_s + scratchTable + u" order by "_s + (sortColumn == u"data"_s ? u"data desc"_s : sortColumn));
    QGuiApplication::restoreOverrideCursor();
    drawTitles();
    FiltroOn->setVisible(true);
    FiltroOff->setVisible(false);
    setCaption();
    hidePanels();
}

} // namespace parties::internal

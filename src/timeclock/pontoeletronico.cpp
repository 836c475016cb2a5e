// The time-clock screen: punches on "Registro de Ponto", the month's sheet,
// adjustments, totals and print on "Acesso Completo".
#include "timeclock/pontoeletronico.h"
#include "platform/db/crashpoint.h"
#include "platform/db/sqltext.h"
#include "platform/report/prepared.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "printing/printing_api.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/office.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTime>

using namespace Qt::StringLiterals;

namespace timeclock::internal {

namespace {

// Cell backgrounds handed out by cellRule: light blue for the striped rows, silver for the
// read-only columns on the left, aqua and light yellow for the planned and worked hours of a day
// that has a balance.
const QColor kLightBlue(0xd0, 0xe8, 0xff);
const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kAqua(0x00, 0xff, 0xff);
const QColor kLightYellow(0xff, 0xff, 0xe0);

// Turns a stored time into grid text by way of minutes: 485 gives 485 / 60 = 8 and 485 % 60 = 5,
// shown as 08:05. A negative count from minutesOf means no readable time and gives an empty text.
QString hhmm(const db::Field& f)
{
    const int m = minutesOf(f.asString());
    return m < 0 ? QString() : QTime(m / 60, m % 60).toString(u"HH:mm"_s);
}

ui::GridColumn timeColumn(const char* field, const QString& title, bool editable)
{
    return {.field = QLatin1String(field), .title = title, .editable = editable, .alignment = Qt::AlignCenter, .text = hhmm};
}

// The row a typed cell belongs to. Moving the rows writes the one being
// edited, past its checks: while a row is edited only its own cells take
// text, and another row is reached once that edit is saved or dropped.
bool onRow(db::Query& rows, int row)
{
    // Record numbers start at 1 and grid rows at 0, so grid row 4 is record 5. The same shift
    // appears wherever a grid index and recNo meet in this class.
    if (rows.recNo() == row + 1)
        return true;
    return !db::editing(rows) && rows.moveTo(row + 1);
}

} // namespace

// Both pages are built before anything is filled in, because the lines below write into widgets
// that buildRegistration and buildSheet create. The sheet itself is not loaded here: that happens
// when its page is reached or in FormShow.
TPontoEletronico::TPontoEletronico(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Ponto(&hub.ZivaraRede), Folha(&hub.ZivaraRede), Ajustado(&hub.ZivaraRede), hub_(hub), rules_(hub)
{
    setObjectName(u"PontoEletronico"_s);
    setWindowTitle(u"Ponto Eletrônico"_s);
    // Enter has its own meaning on this screen: eventFilter moves the focus with it, and on the
    // password it starts the punch.
    setEnterAsTab(false);
    Pg = new QTabWidget(this);
    Pg->setObjectName(u"Pg"_s);
    auto* registro = new QWidget;
    registro->setObjectName(u"TsRegistro"_s);
    auto* completo = new QWidget;
    completo->setObjectName(u"TsCompleto"_s);
    buildRegistration(registro);
    buildSheet(completo);
    Pg->addTab(registro, u"Registro de Ponto"_s);
    Pg->addTab(completo, u"Acesso Completo"_s);
    ui::layout::Column{ui::layout::Margins{4, 4, 4, 4}, Pg}.attachTo(this);
    // Connected after the tabs are added, so building the pages loads nothing. From then on each
    // change to page 1 reads the sheet again, which also drops edits left pending there.
    connect(Pg, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            CbFuncionarioChange();
    });

    const QStringList names = rules_.employees();
    LbSemFuncionario->setVisible(names.isEmpty());
    CbNome->addItems(names);
    CbFuncionario->addItems(names);
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    // A user who is not in the employee list gives -1, which leaves the box without a choice.
    // EntraSenha then asks for a name before it looks at the password.
    CbNome->setCurrentIndex(CbNome->findText(user));
    CbFuncionario->setCurrentIndex(CbFuncionario->findText(user));
    // The MM/yyyy form matters: sheetMonth and sheetYear cut the month and the year out of this
    // text by position.
    DataPonto->setText(workingDate().toString(u"MM/yyyy"_s));
    DataRegistro->setText(workingDate().toString(u"dd/MM/yyyy"_s));

    // admin_ is kept for later as well: the cell editors, the F3 lookup and CbFuncionarioChange
    // test it, so disabling the widgets here is not the sole guard.
    admin_ = hub_.rights().UserHasRight(u"pontoeletronicoadministracao"_s);
    BtOcorrencia->setEnabled(hub_.rights().UserHasRight(u"pontoeletronicoocorrenciaver"_s));
    // Without the administration right the sheet is the user's own, read only.
    CbFuncionario->setEnabled(admin_);
    Ocorrencia->setReadOnly(!admin_);
    Ocorrencia->setEnabled(admin_);
    Gravar->setEnabled(admin_);
    // The window takes at most 980 by 700 and shrinks to the free area of a smaller screen.
    // Without a primary screen a size of 1024 by 768 is assumed.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(screen.width(), 980), std::min(screen.height(), 700));
}

TPontoEletronico::~TPontoEletronico() = default;

// Opens the screen or brings the one already open to the front. FormShow runs for a new screen
// alone, so coming back to an open one keeps its page and its pending punch. The screen deletes
// itself on close, so the returned pointer must not be kept beyond that.
TPontoEletronico* TPontoEletronico::Abrir(shell::HubContext& hub, QWidget* parent)
{
    bool created = false;
    auto* screen = shell::Screens::openSingle<TPontoEletronico>(
        [&] {
            auto* s = new TPontoEletronico(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            s->setWindowModality(Qt::ApplicationModal);
            return s;
        },
        &created);
    if (created) {
        screen->show();
        screen->FormShow();
    }
    screen->raise();
    screen->activateWindow();
    return screen;
}

// Builds the punching page. The index of slots_, siga_ and previsto_ is the shared key: position i
// stands for column kPunched[i] and its plan kPlanned[i], so showDayRow and RegistraAgora rely on
// the order in which the widgets are made here.
void TPontoEletronico::buildRegistration(QWidget* page)
{
    using namespace ui::layout;
    CbNome = ui::combo(page, u"CbNome"_s);
    CbNome->setEditable(false);
    CbNome->installEventFilter(this);
    DataRegistro = ui::label(page, u"DataRegistro"_s);
    SenhaAcesso = ui::edit(page, u"SenhaAcesso"_s, 120);
    SenhaAcesso->setEchoMode(QLineEdit::Password);
    SenhaAcesso->installEventFilter(this);
    static const char* const slotNames[] = {"DbEntradaManha", "DbSaidaManha", "DbEntradaTarde", "DbSaidaTarde"};
    static const char* const sigaNames[] = {"SigaEntradaManha", "SigaSaidaManha", "SigaEntradaTarde", "SigaSaidaTarde"};
    QGroupBox* groups[2] = {new QGroupBox(u" Manhã "_s, page), new QGroupBox(u" Tarde "_s, page)};
    for (size_t i = 0; i < 4; ++i) {
        // Integer division sorts the four slots into the two boxes: 0 and 1 go to the morning, 2
        // and 3 to the afternoon.
        QGroupBox* group = groups[i / 2];
        slots_[i] = ui::edit(group, QLatin1String(slotNames[i]), 70);
        slots_[i]->setReadOnly(true);
        slots_[i]->setAlignment(Qt::AlignCenter);
        siga_[i] = ui::button(group, QLatin1String(sigaNames[i]), u"&Siga"_s);
        // The buttons stay disabled until RegistraAgora has put a time in a slot, and then the
        // button of that slot alone is enabled.
        siga_[i]->setEnabled(false);
        connect(siga_[i], &QPushButton::clicked, this, [this] { SigaClick(); });
        previsto_[i] = ui::label(group, QLatin1String(slotNames[i]) + u"Previsto"_s);
    }
    // Entries sit at the even positions and exits at the odd ones: for the afternoon, g = 1, these
    // are slots 2 and 3.
    for (size_t g = 0; g < 2; ++g)
        Grid{ui::label(groups[g], {}, u"Entrada"_s), slots_[g * 2], siga_[g * 2], ui::label(groups[g], {}, u" Previsto --->"_s),
             previsto_[g * 2], br, ui::label(groups[g], {}, u"Saída"_s), slots_[g * 2 + 1], siga_[g * 2 + 1],
             ui::label(groups[g], {}, u" Previsto --->"_s), previsto_[g * 2 + 1]}
            .attachTo(groups[g]);
    AutorizacaoSenhaSaida = ui::button(page, u"AutorizacaoSenhaSaida"_s, u"Esc"_s, Qt::NoFocus);
    connect(AutorizacaoSenhaSaida, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(AutorizacaoSenhaSaida);
    LbSemFuncionario = ui::label(page, u"LbSemFuncionario"_s, noEmployeeText());
    LbSemFuncionario->setWordWrap(true);
    LbSemFuncionario->setStyleSheet(u"color: #800000; font-weight: bold;"_s);
    LbSemFuncionario->hide();
    Column{Form{ui::label(page, {}, u" Nome ---------->"_s), CbNome, br, ui::label(page, {}, u" Data ---->"_s), DataRegistro, br,
                ui::label(page, {}, u" Senha  ---->"_s), SenhaAcesso},
           LbSemFuncionario, groups[0], groups[1], Row{Stretch{}, AutorizacaoSenhaSaida}, Stretch{}}
        .attachTo(page);
}

// Builds the sheet page: two grids over the same days, Folha with punched and planned times and
// Ajustado with the corrections. Typing in either one puts its query in edit, and leaving the row
// or pressing Gravar saves it after the checks.
void TPontoEletronico::buildSheet(QWidget* page)
{
    using namespace ui::layout;
    CbFuncionario = ui::combo(page, u"CbFuncionario"_s);
    CbFuncionario->installEventFilter(this);
    DataPonto = ui::edit(page, u"DataPonto"_s, 80);
    // The mask keeps the slash in third place, where sheetMonth and sheetYear expect it.
    DataPonto->setInputMask(u"99/9999"_s);
    BtMontarFolhaPonto = ui::button(page, u"BtMontarFolhaPonto"_s, u"Montar"_s);
    connect(BtMontarFolhaPonto, &QPushButton::clicked, this, [this] { BtMontarFolhaPontoClick(); });
    Foto = ui::label(page, u"Foto"_s);
    Foto->setFixedSize(90, 90);
    Foto->setScaledContents(true);

    pontoModel = new ui::QueryGridModel(this);
    // The columns titled Dia, Prev., Real and Saldo name the date field just to have one: their
    // text comes from cellRule. That method knows the columns by number, so adding or moving one
    // here means changing the limits 6 and 10 there.
    pontoModel->bind(Folha, {{.field = u"data"_s, .title = u"Dia"_s},
                             {.field = u"data"_s, .title = u"Data"_s},
                             timeColumn("Entradaturnoum", u"Entrada 1"_s, false),
                             timeColumn("Saidaturnoum", u"Saída 1"_s, false),
                             timeColumn("Entradaturnodois", u"Entrada 2"_s, false),
                             timeColumn("Saidaturnodois", u"Saída 2"_s, false),
                             timeColumn("EntradaPrevistaturnoum", u"Prev - Ent 1"_s, true),
                             timeColumn("SaidaPrevistaturnoum", u"Prev - Saí 1"_s, true),
                             timeColumn("EntradaPrevistaturnodois", u"Prev - Ent  2"_s, true),
                             timeColumn("SaidaPrevistaturnodois", u"Prev - Saí 2"_s, true),
                             {.field = u"data"_s, .title = u"Prev."_s},
                             {.field = u"data"_s, .title = u"Real"_s},
                             {.field = u"data"_s, .title = u"Saldo"_s}});
    pontoModel->setCellRule([this](int row, int column, int role) { return cellRule(Folha, row, column, role, true); });
    // Takes a typed planned time into the row's edit; nothing reaches the table before
    // saveSheetRow posts it. Returning false refuses the text.
    pontoModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (!admin_ || !onRow(Folha, row))
            return false;
        const int m = minutesOf(text);
        // An empty cell or a lone colon, also negative in minutes, is accepted as a wish to clear
        // the time and ends in setNull below. Any other text that gives no time is refused before
        // the row is put in edit.
        if (!text.trimmed().isEmpty() && text.trimmed() != u":"_s && m < 0) {
            ui::ShowMessageBox(u"Horário Invalido !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            return false;
        }
        // A row already in edit is left as it is, so several cells typed one after the other are
        // saved together.
        if (Folha.state() == db::DatasetState::Browse)
            Folha.edit();
        if (m >= 0)
            Folha.fieldByName(field).setAsTime(QTime(m / 60, m % 60));
        else
            Folha.fieldByName(field).setNull();
        return true;
    });
    DbgPonto = shell::registerGrid(page, u"DbgPonto"_s, pontoModel, {40, 70, 60, 60, 60, 60, 70, 70, 70, 70, 50, 50, 50}, this);
    // Leaving an edited row saves it, and a refused save puts the grid back on it. That return
    // fires this signal again, and the comparison with Folha's record is what ends the chain.
    connect(DbgPonto->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now, const QModelIndex& before) {
        // Back onto the row being edited (a refused save returns there) is no leaving.
        if (before.isValid() && now.row() != before.row() && db::editing(Folha) && now.row() != Folha.recNo() - 1
            && !saveSheetRow())
            DbgPonto->setCurrentIndex(pontoModel->index(Folha.recNo() - 1, now.column()));
    });

    ajustadoModel = new ui::QueryGridModel(this);
    ajustadoModel->bind(Ajustado, {{.field = u"data"_s, .title = u"Dia"_s},
                                   {.field = u"data"_s, .title = u"Data"_s},
                                   timeColumn("CorrecaoEntradaturnoum", u"Entrada 1"_s, true),
                                   timeColumn("CorrecaoSaidaturnoum", u"Saída 1"_s, true),
                                   timeColumn("CorrecaoEntradaturnodois", u"Entrada 2"_s, true),
                                   timeColumn("CorrecaoSaidaturnodois", u"Saída 2"_s, true),
                                   {.field = u"motivo"_s, .title = u"Motivo Ocorrência [ F3 ]"_s, .editable = true}});
    // The false tells cellRule that this grid has no computed hours and that just its first two
    // columns are read-only.
    ajustadoModel->setCellRule([this](int row, int column, int role) { return cellRule(Ajustado, row, column, role, false); });
    ajustadoModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (!admin_ || !onRow(Ajustado, row))
            return false;
        // Correction times go through HoraCerta, which deals with unreadable text itself by
        // warning and clearing, so the answer is true in any case. What remains is the reason,
        // stored as trimmed text.
        if (field.startsWith(u"Correcao"_s, Qt::CaseInsensitive)) {
            HoraCerta(field, text);
            return true;
        }
        if (Ajustado.state() == db::DatasetState::Browse)
            Ajustado.edit();
        Ajustado.fieldByName(field).setAsString(text.trimmed());
        return true;
    });
    DbgAjustado = shell::registerGrid(page, u"DbgAjustado"_s, ajustadoModel, {40, 70, 60, 60, 60, 60, 180}, this);
    DbgAjustado->installEventFilter(this);
    // Keeps three things on the same day: the grid's current row, the record of Ajustado and the
    // occurrence fields below. The record may move only while nothing is being edited, since
    // moving would write the row past its checks.
    connect(DbgAjustado->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        // Leaving a day being adjusted saves it with its checks; a refused
        // save keeps the grid on that day.
        if (db::editing(Ajustado) && now.row() != Ajustado.recNo() - 1) {
            if (!saveAdjustment()) {
                DbgAjustado->setCurrentIndex(ajustadoModel->index(Ajustado.recNo() - 1, now.column()));
                return;
            }
            // The save has run loadSheet, which opened the rows anew, so the grid is put once more
            // on the day that was clicked.
            DbgAjustado->setCurrentIndex(ajustadoModel->index(now.row(), now.column()));
        }
        if (!db::editing(Ajustado))
            Ajustado.moveTo(now.row() + 1);
        showAdjustment();
    });
    Ocorrencia = ui::edit(page, u"Ocorrencia"_s);
    Ocorrencia->setMaxLength(100);
    // textEdited reports typing alone and not setText, so showAdjustment can fill the field on a
    // change of row without putting that row in edit.
    connect(Ocorrencia, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!Ajustado.isOpen() || Ajustado.isEmpty())
            return;
        if (Ajustado.state() == db::DatasetState::Browse)
            Ajustado.edit();
        Ajustado.fieldByName(u"Ocorrencia"_s).setAsString(text);
    });
    UsuarioOcorrencia = ui::label(page, u"UsuarioOcorrencia"_s);

    LbPrevisto = ui::label(page, u"Previsto"_s);
    LbRealizado = ui::label(page, u"Realizado"_s);
    LbDebito = ui::label(page, u"Debito"_s);
    LbCredito = ui::label(page, u"Credito"_s);
    LbAjustes = ui::label(page, u"Ajustes"_s, u"0"_s);
    LbPercentual = ui::label(page, u"Percentual"_s, u"0%"_s);
    LbFaltas = ui::label(page, u"Faltas"_s);
    for (QLabel* total : {LbPrevisto, LbRealizado, LbDebito, LbCredito, LbAjustes, LbPercentual, LbFaltas})
        total->setMinimumWidth(70);

    Gravar = ui::button(page, u"Gravar"_s, u"&Salvar"_s);
    Cancelar = ui::button(page, u"Cancelar"_s, u"Cance&Lar"_s);
    BtOcorrencia = ui::button(page, u"BtOcorrencia"_s, u"Ocorrência"_s);
    Preview = ui::button(page, u"Preview"_s, u"Imprimir"_s);
    Saida = ui::button(page, u"Saida"_s, u"Esc"_s, Qt::NoFocus);
    connect(Gravar, &QPushButton::clicked, this, [this] { GravarClick(); });
    connect(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    connect(BtOcorrencia, &QPushButton::clicked, this, [this] { BtOcorrenciaClick(); });
    connect(Preview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(Saida, &QPushButton::clicked, this, &QWidget::close);

    auto* titleReal = ui::label(page, {}, u"Registro de Frequência Real"_s);
    auto* titleAjustado = ui::label(page, {}, u"Horários Ajustados"_s);
    Column{Row{ui::label(page, {}, u"Funcionário"_s), with(CbFuncionario).stretch(1), ui::label(page, {}, u"Mês/Ano"_s), DataPonto,
               BtMontarFolhaPonto, Foto},
           titleReal, with(DbgPonto).stretch(3), titleAjustado,
           Row{with(DbgAjustado).stretch(1),
               Form{ui::label(page, {}, u"Previsto"_s), LbPrevisto, br, ui::label(page, {}, u"Realizado"_s), LbRealizado, br,
                    ui::label(page, {}, u"Débito"_s), LbDebito, br, ui::label(page, {}, u"Crédito"_s), LbCredito, br,
                    ui::label(page, {}, u"Ajustes"_s), LbAjustes, br, ui::label(page, {}, u"%"_s), LbPercentual, br,
                    ui::label(page, {}, u"Faltas"_s), LbFaltas}},
           Form{ui::label(page, {}, u" Detalhe Ocorrência :"_s), Ocorrencia, br, ui::label(page, {}, u" Usuário Ocorrência :"_s),
                UsuarioOcorrencia},
           Row{Gravar, Cancelar, BtOcorrencia, Preview, Stretch{}, Saida}}
        .attachTo(page);
}

// The date the shop is working on, taken from the settings. The sheet uses it as the limit for
// balances and totals, while a punch goes by the server's clock in RegistraAgora.
QDate TPontoEletronico::workingDate() const
{
    return shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
}

// For 03/2024 the first two characters give 3, and the four from position 3 on give 2024.
int TPontoEletronico::sheetMonth() const { return DataPonto->text().left(2).toInt(); }
int TPontoEletronico::sheetYear() const { return DataPonto->text().mid(3, 4).toInt(); }

// On a workstation that may not punch, the first page is hidden and the sheet is loaded, so that
// the hours can still be consulted. Elsewhere the focus goes to the password, as the constructor
// has already tried to choose the user's name.
void TPontoEletronico::FormShow()
{
    if (!rules_.workstationAllowed()) {
        ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario)
                               + u", Este Micro não está Cadastrado para Lançamento de Ponto !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        Pg->setTabVisible(0, false);
        Pg->setCurrentIndex(1);
        CbFuncionarioChange();
        return;
    }
    Pg->setCurrentIndex(0);
    SenhaAcesso->setFocus();
}

// Handles Enter on the fields that have a next step, the F3 lookup and the blocked key. A handled
// key returns true so that the widget does not act on it too.
bool TPontoEletronico::eventFilter(QObject* watched, QEvent* event)
{
    // Going back to the name starts over: the row read for the former name and its unconfirmed
    // punch are dropped, so they cannot be confirmed under another name.
    if (event->type() == QEvent::FocusIn && watched == CbNome)
        closeDayRow();
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && watched == SenhaAcesso) {
        EntraSenha();
        return true;
    }
    if (enter && watched == CbNome) {
        SenhaAcesso->setFocus();
        return true;
    }
    if (enter && watched == CbFuncionario) {
        DataPonto->setFocus();
        return true;
    }
    // The lookup opens on the reason column alone, and for an administrator with a day to write
    // to. The row is put in edit first because the lookup is given that row's field as its target.
    if (watched == DbgAjustado && key->key() == Qt::Key_F3 && admin_ && Ajustado.isOpen() && !Ajustado.isEmpty()
        && ajustadoModel->fieldName(DbgAjustado->currentIndex().column()).compare(u"motivo"_s, Qt::CaseInsensitive) == 0) {
        if (Ajustado.state() == db::DatasetState::Browse)
            Ajustado.edit();
        shell::OpenF3Lookup(hub_, u"pontooco"_s, u"zivararede"_s, u"Descricao"_s, QString(), QString(), u"Tabela de Ocorrências"_s,
                            250, 0, 0, 250, shell::FieldTarget{&Ajustado, u"motivo"_s}, u"Descricao"_s, QString(), nullptr,
                            QString(), true);
        ajustadoModel->refreshCurrent();
        return true;
    }
    // Rows are neither inserted nor deleted here.
    if ((watched == DbgAjustado || watched == DbgPonto) && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
        return true;
    return ui::Screen::eventFilter(watched, event);
}

void TPontoEletronico::closeEvent(QCloseEvent* event)
{
    // A punch not confirmed, and an edit not saved, are dropped.
    for (db::Query* q : {&Ponto, &Folha, &Ajustado})
        if (db::editing(*q))
            q->cancel();
    ui::Screen::closeEvent(event);
}

// Shows a refusal and then moves the focus; a null focus leaves it where it was. With CbNome as
// the target, the focus event also clears the day's row through eventFilter.
void TPontoEletronico::refuse(const shell::Refusal& r, QWidget* focus)
{
    ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    if (focus)
        focus->setFocus();
}

// Brings the punching page back to its empty state. The edit is cancelled before the query is
// closed, and the buttons are disabled with it, since SigaClick has nothing to confirm without a
// row.
void TPontoEletronico::closeDayRow()
{
    if (db::editing(Ponto))
        Ponto.cancel();
    Ponto.close();
    for (size_t i = 0; i < 4; ++i) {
        slots_[i]->clear();
        previsto_[i]->clear();
        siga_[i]->setEnabled(false);
    }
}

// Needs Ponto open on the day's row. It overwrites the four slots and plans, so RegistraAgora
// calls it before putting the new time into its slot.
void TPontoEletronico::showDayRow()
{
    for (size_t i = 0; i < 4; ++i) {
        slots_[i]->setText(hhmm(Ponto.fieldByName(QLatin1String(kPunched[i]))));
        previsto_[i]->setText(hhmm(Ponto.fieldByName(QLatin1String(kPlanned[i]))));
    }
}

QString TPontoEletronico::noEmployeeText()
{
    // The clock knows its employees by their nickname: one without it is
    // not listed, whatever else is set.
    return u"Nenhum funcionário registra ponto ainda: no cadastro de Funcionário (botão \"Funcionário\" do menu), dê ao "
           u"funcionário um \"Apelido\" (coluna da lista) e, na página \"Complemento\", ponha S em \"Registra Ponto "
           u"Eletrônico\" e defina a \"Senha Pocket / Ponto\"; os horários previstos ficam na página \"Ponto Eletrônico\" do "
           u"mesmo cadastro."_s;
}

// The gate in front of a punch: RegistraAgora checks no password itself, so it must be reached
// through here.
void TPontoEletronico::EntraSenha()
{
    const QString name = CbNome->currentText();
    // The password is an employee's: without a name there is no one to
    // check it for.
    if (name.trimmed().isEmpty()) {
        // An empty list and a name not yet chosen are told apart: the first is solved in the
        // employee records, the second on this page.
        const QString text = CbNome->count() == 0 ? noEmployeeText()
                                                  : u"Escolha primeiro o seu nome no campo \"Nome\" da página \"Registro de "
                                                    u"Ponto\", depois digite a senha e tecle Enter."_s;
        refuse({.text = text}, CbNome);
        return;
    }
    if (const auto refusal = rules_.checkPassword(name, SenhaAcesso->text())) {
        refuse(*refusal, SenhaAcesso);
        return;
    }
    RegistraAgora();
}

// Reads the day's row and puts the time into its free slot, in memory alone. The punch is stored
// when the operator confirms it and SigaClick runs; going back to the name or closing the screen
// drops it.
void TPontoEletronico::RegistraAgora()
{
    const QString name = CbNome->currentText();
    // The punch is the server's time at this moment, read now: the hub's
    // minute tick may be up to a minute behind.
    QDateTime now;
    try {
        hub_.clock().ReadServerTimestamp();
        now = hub_.clock().serverNow();
    } catch (...) {
        // There is no fallback to the workstation's clock: without the server's time no punch is
        // made.
        refuse({.text = u"não consegui ler a hora do Servidor de banco de dados, o ponto não foi registrado; confira a rede e "
                        u"registre outra vez !!!"_s},
               CbNome);
        return;
    }
    // Day and time come from the same reading, so a punch just after midnight goes to the new
    // day's row, whatever the working date in the settings says.
    const QDate day = now.date();
    const QString sql = u"select * from ponto where usuario="_s + db::quote(name) + u" and data="_s + db::sqlDate(day);
    closeDayRow();
    if (!hub_.sql().OpenQueryRetrying(Ponto, hub_.ZivaraRede, sql, true))
        return;
    // A missing row is not yet an error: the month is prepared for this employee and the same
    // select is run again. If there is still no row, the refusal below ends the attempt.
    if (Ponto.isEmpty()) {
        hub_.office().PrepareTimeClockMonth(name, day.toString(u"dd/MM/yyyy"_s));
        hub_.sql().OpenQueryRetrying(Ponto, hub_.ZivaraRede, sql, true);
    }
    if (!Ponto.isOpen() || Ponto.isEmpty()) {
        refuse({.text = u"não existe registro de ponto para ["_s + name + u"] Data [ "_s + day.toString(u"dd/MM/yyyy"_s) + u" ] !!!"_s},
               CbNome);
        return;
    }
    showDayRow();
    // A negative answer means that no slot is left for the day. The row is then not put in edit,
    // so there is nothing to confirm.
    const int slot = TimeClockRules::freeSlot(Ponto);
    if (slot < 0) {
        CbNome->setFocus();
        return;
    }
    // Seconds are cut off, not rounded: 08:05:37 is shown as 08:05 and stored as 08:05:00.
    const QString time = now.toString(u"HH:mm"_s);
    Ponto.edit();
    Ponto.fieldByName(QLatin1String(kPunched[size_t(slot)])).setAsString(time + u":00"_s);
    slots_[size_t(slot)]->setText(time);
    siga_[size_t(slot)]->setEnabled(true);
    slots_[size_t(slot)]->setFocus();
}

// Confirms the punch prepared by RegistraAgora and closes the screen once it is stored. After a
// refused check or a failed statement the row stays in edit, so the same button can be pressed
// again.
void TPontoEletronico::SigaClick()
{
    if (!db::editing(Ponto))
        return;
    if (const auto refusal = TimeClockRules::checkPlanned(Ponto)) {
        refuse(*refusal, nullptr);
        return;
    }
    // The punch takes its slot only while the slot is still free: another
    // workstation may have stored a punch of the same day since the row
    // was read, and that one stays.
    QString column;
    // Finds out from the row itself which slot was filled, by comparing its changed fields with
    // the punch columns regardless of case.
    for (const QString& changed : Ponto.changedFields())
        for (const char* slot : kPunched)
            if (changed.compare(QLatin1String(slot), Qt::CaseInsensitive) == 0)
                column = QLatin1String(slot);
    // With no punch among the changes there is no slot to compete for, so the row is posted the
    // ordinary way.
    if (column.isEmpty()) {
        Ponto.post();
        close();
        return;
    }
    db::Query write(&hub_.ZivaraRede);
    // The test for null is part of the update itself, so checking and writing cannot be separated
    // by another workstation. If two of them read the same empty slot, the first update changes
    // one row and the second changes none.
    if (!write.exec(u"update ponto set "_s + column + u"="_s + db::quote(Ponto.textOf(column)) + u" where recno="_s
                    + QString::number(Ponto.fieldByName(u"recno"_s).asInteger()) + u" and "_s + column + u" is null"_s)) {
        refuse({.text = write.lastErrorText()}, nullptr);
        return;
    }
    if (write.rowsAffected() != 1) {
        const QString name = CbNome->currentText();
        closeDayRow();
        refuse({.text = u"O ponto de ["_s + name + u"] já foi registrado em outro micro, confira e registre novamente !!!"_s},
               CbNome);
        return;
    }
    // The time is already in the table through the update above, so the row's own edit is dropped:
    // posting it would write the punch again without the test for null.
    Ponto.cancel();
    close();
}

// Used for both Folha and Ajustado, so that record n is the same day in each and matches entry n -
// 1 of values_. GravarClick and cellRule depend on that, so the filter and the order by date must
// stay common to both.
QString TPontoEletronico::sheetSql() const
{
    return u"select * from ponto where usuario="_s + db::quote(shown_.employee) + u" and month(data)='"_s
        + QString::number(shown_.month) + u"' and year(data)='"_s + QString::number(shown_.year) + u"' order by data"_s;
}

void TPontoEletronico::CbFuncionarioChange()
{
    // Without the right the list springs back to the logged user.
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    if (!admin_ && CbFuncionario->currentText() != user)
        CbFuncionario->setCurrentIndex(CbFuncionario->findText(user));
    // Month and year are read from the field at this moment and kept in shown_. What is typed
    // there later has no effect on the sheet until this method runs again.
    loadSheet({admin_ ? CbFuncionario->currentText() : user, sheetMonth(), sheetYear()});
}

// Shows one employee's month from scratch: photo, both grids, computed hours, totals and the
// occurrence fields. Pending edits in the grids are cancelled, so whoever wants to keep them must
// save first.
void TPontoEletronico::loadSheet(const Shown& sheet)
{
    // saveAdjustment passes shown_ itself, so sheet and shown_ can be the same object here.
    shown_ = sheet;
    const QString& employee = shown_.employee;
    LbAjustes->setText(u"0"_s);
    LbPercentual->setText(u"0%"_s);
    QByteArray photo;
    db::Query q(&hub_.ZivaraRede);
    // The table vendedor is asked when senhagr has no row for the nickname. A row in senhagr
    // without a photo ends the search. Empty bytes give an empty picture, which removes the photo
    // of the employee shown before.
    if (q.open(u"select foto from senhagr where apelido="_s + db::quote(employee)) && !q.isEmpty())
        photo = q.fieldByName(u"foto"_s).asBytes();
    else if (q.open(u"select foto from vendedor where apelido="_s + db::quote(employee)) && !q.isEmpty())
        photo = q.fieldByName(u"foto"_s).asBytes();
    Foto->setPixmap(QPixmap::fromImage(QImage::fromData(photo)));
    for (db::Query* rows : {&Folha, &Ajustado})
        if (db::editing(*rows))
            rows->cancel();
    hub_.sql().OpenQueryRetrying(Folha, hub_.ZivaraRede, sheetSql(), true);
    hub_.sql().OpenQueryRetrying(Ajustado, hub_.ZivaraRede, sheetSql(), true);
    // Must come before the models are reloaded: cellRule takes the weekday, the hours and the
    // balance from values_, which this call fills.
    computeRows();
    pontoModel->reload();
    ajustadoModel->reload();
    for (QTableView* grid : {DbgPonto, DbgAjustado})
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            grid->model()->setHeaderData(c, Qt::Horizontal, c == 0 ? QColor(Qt::darkGreen) : QColor(Qt::darkBlue), Qt::BackgroundRole);
            grid->model()->setHeaderData(c, Qt::Horizontal, QColor(Qt::white), Qt::ForegroundRole);
        }
    showAdjustment();
}

void TPontoEletronico::BtMontarFolhaPontoClick() { CbFuncionarioChange(); }

// Walks Folha once and fills values_ for the grid cells and daySlots_ for the totals and the
// print. Folha must not be in edit, as moving through it would write the open row; the callers
// post or cancel it first.
void TPontoEletronico::computeRows()
{
    // The day slots are those of the sheet shown, never of one shown before.
    daySlots_.clear();
    values_.clear();
    const QDate working = workingDate();
    int adjusted = 0;
    if (Folha.isOpen()) {
        // The walk ends past the last row, so the record is remembered and restored. Otherwise the
        // next edit or row check would start from the wrong day.
        const int keep = Folha.recNo();
        for (Folha.first(); !Folha.eof(); Folha.next()) {
            RowValues v;
            const QDate day = Folha.fieldByName(u"data"_s).asDate();
            const DayHours h = dayHours(Folha);
            v.dia = shell::GetWeekdayName(day).left(3);
            v.sunday = day.dayOfWeek() == Qt::Sunday;
            // Zero minutes leave the text empty, and an empty pair further down means that the day
            // gets no balance at all, instead of a balance of zero.
            if (h.planned != 0)
                v.prev = shell::MinutesToHoursText(h.planned);
            if (h.worked != 0)
                v.real = shell::MinutesToHoursText(h.worked);
            // Days after the working date keep their planned and worked texts but get no balance
            // and do not enter the totals, so a month in progress is not charged with hours still
            // to come.
            if (day.isValid() && day <= working) {
                if (!v.prev.isEmpty() || !v.real.isEmpty()) {
                    // With 480 minutes planned and 450 worked the balance is -30, which cellRule
                    // shows in white on red.
                    v.saldoMinutes = h.worked - h.planned;
                    v.saldo = shell::MinutesToHoursText(v.saldoMinutes);
                    daySlots_.balance[size_t(day.day())] = v.saldo;
                }
                // The slots are indexed by the day of the month, not by the row, so a month with
                // missing days still lands in the right places.
                daySlots_.planned[size_t(day.day())] = h.planned;
                if (h.worked != 0)
                    daySlots_.worked[size_t(day.day())] = h.worked;
                // Counts days, not corrections: the break stops at the first corrected time, so a
                // day with four of them adds one.
                for (const char* c : kCorrected)
                    if (!Folha.textOf(QLatin1String(c)).trimmed().isEmpty()) {
                        ++adjusted;
                        break;
                    }
            }
            values_.push_back(v);
        }
        if (keep > 0)
            Folha.moveTo(keep);
    }
    const int rows = int(values_.size());
    LbAjustes->setText(QString::number(adjusted));
    // The base is the number of rows in the sheet, future days included, and the division drops
    // the fraction: 2 adjusted days of 31 give 200 / 31, shown as 6 %.
    LbPercentual->setText(rows > 0 ? QString::number(adjusted * 100 / rows) + u" %"_s : u"0%"_s);
    showTotals();
}

void TPontoEletronico::showTotals()
{
    // Kept in a member because PreviewClick prints the same totals in its footer.
    totals_ = totalsOf(daySlots_, shown_.month, shown_.year, workingDate());
    LbPrevisto->setText(totals_.previsto);
    LbRealizado->setText(totals_.realizado);
    LbDebito->setText(totals_.debito);
    LbCredito->setText(totals_.credito);
}

void TPontoEletronico::showAdjustment()
{
    // Closed or empty rows clear both fields, so the text of the day shown before does not remain.
    const bool row = Ajustado.isOpen() && !Ajustado.isEmpty();
    Ocorrencia->setText(row ? Ajustado.textOf(u"Ocorrencia"_s) : QString());
    UsuarioOcorrencia->setText(row ? Ajustado.textOf(u"usuarioocorrencia"_s) : QString());
}

// Text and colours for both grids, looked up in values_ by grid row. An empty answer means that
// this rule has nothing to say about the cell, as for the punched times, whose text comes from
// their column.
QVariant TPontoEletronico::cellRule(const db::Query& rows, int row, int column, int role, bool sheet) const
{
    if (row < 0 || row >= int(values_.size()))
        return {};
    const RowValues& v = values_[size_t(row)];
    // Columns 10, 11 and 12 of the sheet become 0, 1 and 2. The adjustments grid gets -1, so none
    // of the tests on computed hours apply to it.
    const int computed = sheet ? column - 10 : -1;  // Prev., Real, Saldo
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column == 0)
            return v.dia;
        if (computed == 0)
            return v.prev;
        if (computed == 1)
            return v.real;
        if (computed == 2)
            return v.saldo;
        return {};
    }
    // In the sheet, columns 6 to 9, the planned times, take text; in the adjustments, those from
    // column 2 on. This value decides the colour here, while the grid columns carry their own
    // editable mark.
    const bool readOnly = sheet ? (column < 6 || column >= 10) : column < 2;
    if (role == Qt::BackgroundRole) {
        // The order of these tests decides the colour. Computed cells of a day without a balance
        // match none of the first three, nor the silver one because of their column number, and
        // end up with the row's stripe.
        if (computed == 0 && !v.saldo.isEmpty())
            return kAqua;
        if (computed == 1 && !v.saldo.isEmpty())
            return kLightYellow;
        if (computed == 2 && v.saldoMinutes < 0)
            return QColor(Qt::red);
        if (readOnly && column < 6)
            return kSilver;
        return (row + 1) % 2 == 0 ? kLightBlue : QColor(Qt::white);
    }
    if (role == Qt::ForegroundRole) {
        // Tested before Sunday, so a negative balance on a Sunday stays white and readable on its
        // red background.
        if (computed == 2 && v.saldoMinutes < 0)
            return QColor(Qt::white);
        if (v.sunday)
            return QColor(Qt::blue);
        return QColor(Qt::black);
    }
    (void)rows;
    return {};
}

// Checks and posts the edited row of planned times. On a refusal the row stays in edit, the grid
// goes to the field at fault and the answer is false, so the caller must stop there.
bool TPontoEletronico::saveSheetRow()
{
    if (const auto refusal = TimeClockRules::checkPlanned(Folha)) {
        ui::ShowMessageBox(refusal->text, refusal->title, refusal->kind, 0, refusal->colour);
        DbgPonto->setCurrentIndex(pontoModel->index(Folha.recNo() - 1, pontoModel->columnOf(refusal->field)));
        DbgPonto->setFocus();
        return false;
    }
    Folha.post();
    // The planned times change the day's balance and the totals, so these are computed again
    // before the grid reads them.
    computeRows();
    pontoModel->reload();
    return true;
}

// Writes a typed correction into the day's edit. A time that readCorrection keeps is stored and
// any other outcome clears the field, so an invalid entry, after its message, also removes the
// time that was there.
void TPontoEletronico::HoraCerta(const QString& field, const QString& typed)
{
    if (Ajustado.state() == db::DatasetState::Browse)
        Ajustado.edit();
    const Correction c = readCorrection(typed);
    if (c.kind == Correction::Invalid)
        ui::ShowMessageBox(u"Horário Invalido !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    if (c.kind == Correction::Kept)
        Ajustado.fieldByName(field).setAsTime(QTime::fromString(c.time, u"HH:mm"_s));
    else
        Ajustado.fieldByName(field).setNull();
}

// Saves both grids, the sheet first. A refusal there ends the method with the adjustment still in
// edit, so nothing typed in it is lost.
void TPontoEletronico::GravarClick()
{
    if (db::editing(Folha) && !saveSheetRow())
        return;
    if (!db::editing(Ajustado))
        return;
    // saveAdjustment reloads the sheet and loses the position. The number is taken before and used
    // for both queries afterwards, as they list the same days in the same order.
    const int at = Ajustado.recNo();
    if (!saveAdjustment())
        return;
    Ajustado.moveTo(at);
    Folha.moveTo(at);
    DbgAjustado->setCurrentIndex(ajustadoModel->index(at - 1, 0));
    showAdjustment();
}

// Saves the adjusted day: checks, confirmation, user stamp, post, audit entry and reload. A false
// answer leaves the row in edit, and the callers rely on that to stay on the day.
bool TPontoEletronico::saveAdjustment()
{
    if (const auto refusal = rules_.checkAdjustment(Ajustado)) {
        ui::ShowMessageBox(refusal->text, refusal->title, refusal->kind, 0, refusal->colour);
        // The occurrence is an edit field outside the grid, so it needs its own focus; the other
        // fields are looked up as grid columns.
        if (refusal->field == u"Ocorrencia"_s) {
            Ocorrencia->setFocus();
        } else {
            DbgAjustado->setCurrentIndex(ajustadoModel->index(Ajustado.recNo() - 1, ajustadoModel->columnOf(refusal->field)));
            DbgAjustado->setFocus();
        }
        return false;
    }
    bool anyTime = false;
    for (const char* c : kCorrected)
        anyTime = anyTime || !Ajustado.textOf(QLatin1String(c)).trimmed().isEmpty();
    // A day without corrections is allowed, since the operator may want to clear them or record
    // just the reason, but it has to be confirmed.
    if (!anyTime && !shell::askYes(u", não foi definido nenhum horário, confirma ?"_s))
        return false;
    const QString employee = Ajustado.textOf(u"usuario"_s);
    // Set before the post so that the name of whoever made the adjustment is stored with it. It
    // replaces the user of an earlier adjustment of the same day.
    Ajustado.fieldByName(u"usuarioocorrencia"_s).setAsString(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario));
    Ajustado.post();
    hub_.auditLog().WriteAuditLog(u"Ponto Ocorrência"_s, u"Funcionário = "_s + employee);
    // The sheet on screen, not the employee or month typed above it since.
    loadSheet(shown_);
    return true;
}

void TPontoEletronico::CancelarClick()
{
    for (db::Query* rows : {&Folha, &Ajustado})
        if (db::editing(*rows))
            rows->cancel();
    // The computed hours need no new calculation: computeRows runs on saved rows, so the dropped
    // edits had not entered them.
    pontoModel->reload();
    ajustadoModel->reload();
    showAdjustment();
}

void TPontoEletronico::BtOcorrenciaClick()
{
    shell::Screens::open(hub_, lookup::screens::EditarPontoOco, {}, this);
}

// Prints from a work table, so that corrections can replace punched times without touching ponto.
// The steps depend on each other: copy the month, apply corrections, fill in the hours, build the
// pages, drop the table.
void TPontoEletronico::PreviewClick()
{
    // The sheet's hours are read row by row: an edited row is saved first.
    if (db::editing(Folha) && !saveSheetRow())
        return;
    // The print is of the sheet shown: its rows and its hours.
    const QString employee = shown_.employee;
    // The month is padded for the title, as in 03; the statement below turns it back into the
    // plain number 3.
    const QString month = QStringLiteral("%1").arg(shown_.month, 2, 10, QLatin1Char('0')), year = QString::number(shown_.year);
    // Fills daySlots_ and totals_, from which the day updates and the footer below are taken.
    computeRows();
    const QString table = hub_.sql().NewTempTableName();
    QStringList times;
    for (const auto* columns : {&kPunched, &kPlanned, &kCorrected})
        for (const char* c : *columns)
            times << QLatin1String(c);
    // A statement the server refuses stops the print: a sheet without its
    // corrections or its hours is not printed as if it were the month's.
    auto run = [&](const QString& sql, const QString& what) {
        if (hub_.sql().ExecNetworkSql(sql))
            return true;
        // The server's message is read before the drop is sent, as that statement can replace it.
        const QString answer = hub_.ZivaraRede.lastErrorText().trimmed();
        hub_.sql().ExecNetworkSql(u"drop table if exists "_s + table);
        ui::ShowMessageBox(u"Não foi possível imprimir o ponto de "_s + employee + u": o servidor recusou "_s + what
                               + (answer.isEmpty() ? QString() : u" ("_s + answer + u")"_s) + u"."_s,
                           u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        return false;
    };
    hub_.sql().ExecNetworkSql(u"drop table if exists "_s + table);
    // The two empty casts create text columns of ten characters for the hours worked and the
    // balance, which ponto is not asked for and which the loop over the days fills in.
    if (!run(u"create table "_s + table + u" ENGINE=MyISAM select data,"_s + times.join(u","_s)
                 + u",ocorrencia,cast('' as char(10)) as imptrab,cast('' as char(10)) as impsaldo from ponto where usuario="_s
                 + db::quote(employee) + u" and month(data)='"_s + QString::number(month.toInt()) + u"' and year(data)='"_s
                 + QString::number(year.toInt()) + u"'"_s,
             u"a tabela de trabalho da impressão"_s))
        return;
    db::crashPoint("ponto.impressao.tabela");
    // A set correction takes the place of its punched time.
    for (size_t i = 0; i < kPunched.size(); ++i)
        if (!run(u"update "_s + table + u" set "_s + QLatin1String(kPunched[i]) + u"="_s + QLatin1String(kCorrected[i])
                     + u" where "_s + QLatin1String(kCorrected[i]) + u" is not null"_s,
                 u"a troca das horas batidas pelas corrigidas ("_s + QLatin1String(kPunched[i]) + u")"_s))
            return;
    const QDate working = workingDate();
    for (int day = 1; day <= 31; ++day) {
        const QDate date(year.toInt(), month.toInt(), day);
        // Dates that do not exist, such as 31 April, and days after the working date are skipped,
        // so their hours stay blank on paper. A day without a row in the table is no error either:
        // its update changes nothing.
        if (!date.isValid() || date > working)
            continue;
        const int worked = daySlots_.worked[size_t(day)];
        // Zero minutes print as a blank, not as a zero time. The balance text can still be there,
        // as on a planned day without punches.
        if (!run(u"update "_s + table + u" set imptrab="_s + db::quote(worked ? shell::MinutesToHoursText(worked) : QString())
                     + u",impsaldo="_s + db::quote(daySlots_.balance[size_t(day)]) + u" where data="_s + db::sqlDate(date),
                 u"as horas do dia "_s + date.toString(u"dd/MM/yyyy"_s)))
            return;
    }

    printing::TGenerico01 form(hub_);
    form.TituloPrincipal = u"Horas Trabalhadas de "_s + employee + u" Mês/Ano="_s + month + u"/"_s + year;
    form.TituloSecundario = shell::cfg::get(hub_.settings, shell::cfg::NomeEmpresa);
    form.TituloTerciario = u"Pv=Previsto Re=Real (1)=Turno"_s;
    form.Imagem = QImage(shell::cfg::get(hub_.settings, shell::cfg::LogoEmpresa));
    // Turns widths given at 96 to the inch into millimetres: 50 becomes about 13.2, and the whole
    // row of 700 about 185.
    constexpr double unit = 25.4 / 96.0;
    const struct {
        const char* caption;
        const char* field;
        int width;
    } columns[] = {{"Data", "data", 50},
                   {"Ent.Pv(1)", "EntradaPrevistaturnoum", 50},
                   {"Ent.Re(1)", "Entradaturnoum", 50},
                   {"Sai.Pv(1)", "SaidaPrevistaturnoum", 50},
                   {"Sai.Re(1)", "Saidaturnoum", 50},
                   {"Ent.Pv(2)", "EntradaPrevistaturnodois", 50},
                   {"Ent.Re(2)", "Entradaturnodois", 50},
                   {"Sai.Pv(2)", "SaidaPrevistaturnodois", 50},
                   {"Sai.Re(2)", "Saidaturnodois", 50},
                   {"Total Hr", "imptrab", 50},
                   {"Saldo", "impsaldo", 50},
                   {"Ocorrência", "ocorrencia", 150}};
    for (size_t i = 0; i < std::size(columns); ++i) {
        form.Lb[i].caption = QString::fromUtf8(columns[i].caption);
        form.Lb[i].width = columns[i].width * unit;
        form.Db[i].field = form.Db[i].hint = QLatin1String(columns[i].field);
        form.Db[i].fontSize = 8;
        // Positions 1 to 8 are the times, so this range depends on the order of the table above,
        // as does the 11 below for the occurrence column.
        if (i >= 1 && i <= 8)
            form.Db[i].origin = u"hh:mm"_s;
        // The planned times in grey italics, the punched ones as they are.
        if (QByteArray(columns[i].field).contains("Prevista")) {
            form.Db[i].italic = true;
            form.Db[i].colour = QColor(128, 128, 128);
        }
        form.Db[i].autoSize = i == 11;
    }
    db::Query rows(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(rows, hub_.ZivaraRede, u"select * from "_s + table + u" order by data"_s, true);
    auto r = form.PrGenerico(rows);
    // The footer has room for one balance: the credit if it has a text, else the debit.
    const QString saldo = totals_.credito.trimmed().isEmpty() ? totals_.debito : totals_.credito;
    const struct {
        QString text;
        double left, top, width;
    } footer[] = {{u"Horas Devidas = "_s + totals_.previsto, 0, 0, 60},
                  {u"Horas Trabalhadas = "_s + totals_.realizado, 62, 0, 60},
                  {u"Saldo = "_s + saldo, 124, 0, 60},
                  {u"Ass: "_s + employee + u"__________________           Ass: Gerente ______________________"_s, 0, 12, 180}};
    for (const auto& f : footer) {
        report::BandField field;
        field.text = f.text;
        field.left = f.left;
        field.top = f.top;
        field.width = f.width;
        r->summary.fields.push_back(field);
    }
    // Has to reach below the signature line, which starts at 12.
    r->summary.height = 18;
    r->load(rows);
    // The pages are made here, while the rows are still open. lastPrint_ and the preview share the
    // same prepared pages, so they live as long as either one holds them.
    auto prepared = std::make_shared<report::Prepared>(report::prepare(*r));
    lastPrint_ = prepared;
    rows.close();
    // The preview keeps its pages: the work table is not needed once they are made.
    hub_.sql().ExecNetworkSql(u"drop table if exists "_s + table);
    printing::ControleRetornoFoco = DbgPonto;
    printing::PreVisualizaNovo(this, std::shared_ptr<const report::Prepared>(prepared), u"V"_s, {}, {}, nullptr, &hub_);
}

} // namespace timeclock::internal

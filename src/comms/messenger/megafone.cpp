#include "comms/messenger/megafone.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/activitymodel.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace comms::internal {

namespace activity = shell::activity;

QString writeQuickActivity(shell::HubContext& hub, const QuickActivity& a)
{
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString numero = dm.GeraNumero(QString(), QStringLiteral("AT"), QStringLiteral("Concluid"));
    if (numero.isEmpty())
        return {};
    const QString now = shell::FormatSqlDateTime(shell::cfg::get(hub.settings, shell::cfg::DataHoraDisplay));
    const QString user = shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario);
    const QString responsible = a.responsavel.trimmed();
    // The texts are kept as typed (quoted, not stripped).
    const QString description = a.descricao.trimmed();
    // A responsible who is not a user has no sector.
    const QString sector = hub.sql().LookupFieldValue(QStringLiteral("senhagr"), hub.ZivaraRede, QStringLiteral("apelido"),
                                                      responsible, QStringLiteral("setor")).trimmed();
    const activity::Tables t = activity::openTables();
    const QString fastJob = QStringLiteral("Fast job");
    const QString activityRow =
        QStringLiteral("insert into ") + t.activities
        + QStringLiteral(" (Numero,setor,Empresa,Privado,Atendente,cliente,contato,sistema,assunto,versao,prioridade,responsavel,"
                         "resumoproblema,problema,situacao,Objeto,Inicio,PrazoConclusao,Previsaoconclusao,total) VALUES (")
        + QStringList{db::quote(numero),
                      db::quote(sector),
                      db::quote(shell::cfg::get(hub.settings, shell::cfg::EmpresaPadrao)),
                      db::quote(a.privado ? QStringLiteral("T") : QStringLiteral("F")),
                      db::quote(user),
                      db::quote(a.titulo.trimmed()),
                      db::quote(user.left(40)),
                      db::quote(QString()),
                      db::quote(fastJob),
                      db::quote(QString()),
                      db::quote(QStringLiteral("Urgente")),
                      db::quote(responsible),
                      db::quote(fastJob),
                      db::quote(description),
                      db::quote(QString()),
                      db::quote(QString()),
                      now,
                      now,
                      now,
                      db::quote(QStringLiteral("0"))}
              .join(QLatin1Char(','))
        + QLatin1Char(')');
    const bool replicate = shell::cfg::isOn(hub, shell::cfg::networkOption::duredivreplicarprazo);
    const QString creatorStep =
        activity::insertStep(t.steps, {.numero = numero, .atendente = user, .inicio = now, .lido = now, .ciente = now, .fim = now,
                                       .prazo = now, .andamento = activity::marker::Creator + activity::kLineEnd + description});
    const QString responsibleStep =
        activity::insertStep(t.steps, {.numero = numero, .atendente = responsible, .inicio = now,
                                       .prazo = replicate ? now : QString(),
                                       .andamento = activity::marker::Responsible + activity::kLineEnd + description});
    const bool written = data::run(dm, QStringLiteral("Inclusão de Atividade"), [&](db::WriteStatements& w) {
        w.exec(activityRow);
        w.exec(creatorStep);
        w.exec(responsibleStep);
    }, numero);
    return written ? numero : QString();
}

TZivaraMegafone::TZivaraMegafone(shell::HubContext& hub, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hub_(hub)
{
    setObjectName(QStringLiteral("ZivaraMegafone"));
    setWindowTitle(QStringLiteral("Inclusão de Atividade"));
    auto* title = new QLabel(QStringLiteral("Inclusão de Atividade"), this);
    title->setObjectName(QStringLiteral("LbTitulo"));
    title->setStyleSheet(QStringLiteral("background: rgb(0,64,160); color: white; font-weight: bold; padding: 4px;"));
    Titulo = new QLineEdit(this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setMaxLength(60);
    Responsavel = new QComboBox(this);
    Responsavel->setObjectName(QStringLiteral("Responsavel"));
    Responsavel->setEditable(true);
    Responsavel->setInsertPolicy(QComboBox::NoInsert);
    Descricao = new QPlainTextEdit(this);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Descricao->setTabChangesFocus(true);
    Privado = new QCheckBox(QStringLiteral("Privado - Apenas envolvidos"), this);
    Privado->setObjectName(QStringLiteral("Privado"));
    Privado->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* siga = new QPushButton(QStringLiteral("&Siga"), this);
    siga->setObjectName(QStringLiteral("SigaInclusao"));
    auto* saida = new QPushButton(QStringLiteral("Esc"), this);
    saida->setObjectName(QStringLiteral("SaidaInclusao"));
    for (QPushButton* b : {siga, saida})
        b->setAutoDefault(false);

    // The responsible is one of the users, not the automation account; a
    // name typed by hand stands.
    db::Query people(&hub_.ZivaraRede);
    if (people.open(QStringLiteral("select apelido from senhagr where apelido<>")
                    + db::quote(shell::cfg::get(hub_.settings, shell::cfg::FuncionarioVirtual)) + QStringLiteral(" order by apelido")))
        for (people.first(); !people.eof(); people.next())
            Responsavel->addItem(people.field(0).asString());
    Responsavel->setCurrentIndex(-1);
    Responsavel->setEditText(QString());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Título da Atividade"), Titulo);
    form->addRow(QStringLiteral("Responsável"), Responsavel);
    form->addRow(QStringLiteral("Descrição"), Descricao);
    form->addRow(QString(), Privado);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(siga);
    buttons->addWidget(saida);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->addWidget(title);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    column->addLayout(body);
    resize(420, 300);

    for (QWidget* w : {static_cast<QWidget*>(Titulo), static_cast<QWidget*>(Responsavel), static_cast<QWidget*>(Descricao)})
        w->installEventFilter(this);
    installEventFilter(this);
    setMouseTracking(true);
    connect(siga, &QPushButton::clicked, this, ui::guarded([this] { SigaInclusaoClick(); }));
    connect(saida, &QPushButton::clicked, this, &QDialog::reject);
}

bool TZivaraMegafone::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves on, in the description too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? QColor(0xFF, 0xFF, 0x80) : palette().color(QPalette::Base));
            w->setPalette(pal);
        }
    } else if (event->type() == QEvent::MouseMove) {
        // Neither the alert list's closing nor the idle film comes while
        // the user works here.
        if (hub_.clock().TimerSaidaSinaloAlerta->isActive())
            hub_.clock().TimerSaidaSinaloAlerta->start();
        hub_.clock().restartIdleTimer();
    }
    return QDialog::eventFilter(watched, event);
}

void TZivaraMegafone::SigaInclusaoClick()
{
    const QString user = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    auto refuse = [&](const QString& text, QWidget* field) {
        ui::ShowMessageBox(user + text, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
        field->setFocus();
        throw ui::QuietAbort();
    };
    if (Titulo->text().trimmed().isEmpty())
        refuse(QStringLiteral(", Título da atividade não pode ficar em branco !!!"), Titulo);
    if (Responsavel->currentText().trimmed().isEmpty())
        refuse(QStringLiteral(", Responsável não pode Ficar em Branco !!!"), Responsavel);
    if (Descricao->toPlainText().trimmed().isEmpty())
        refuse(QStringLiteral(", Descrição não pode ficar em Branco !!!"), Descricao);
    // An activity the server did not store keeps its texts to be tried again.
    if (writeQuickActivity(hub_, {.titulo = Titulo->text(), .responsavel = Responsavel->currentText(),
                                  .descricao = Descricao->toPlainText(), .privado = Privado->isChecked()})
            .isEmpty()) {
        ui::ShowMessageBox(user + QStringLiteral(", a Atividade não foi registrada no servidor: os textos continuam na tela, "
                                                 "clique em \"Siga\" de novo quando o servidor responder."),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        Titulo->setFocus();
        return;
    }
    Titulo->clear();
    Responsavel->setCurrentIndex(-1);
    Responsavel->setEditText(QString());
    Descricao->clear();
    ui::ShowMessageBox(user + QStringLiteral(", Atividade Registrada !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                       ui::clGreen);
    Titulo->setFocus();
}

} // namespace comms::internal

// The e-mail window's sending: the network's SMTP settings, the checks
// before a send, the send itself and what a sent mail leaves behind.
#include "printing/api/forminternet.h"
#include "printing/smtpmail.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/networklocation.h"
#include "shell/routines/secrets.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <limits>

namespace printing {

using namespace Qt::StringLiterals;

namespace {

void refuse(const QString& text) { ui::ShowMessageBox(text, u"Atenção"_s, u"ERRO"_s); }

} // namespace

// Takes a snapshot of the five fields in the order of Settings' members. loadSettings,
// settingsEdited and GravarClick all compare or keep this same form, so a new setting must be
// added here and in showSettings together.
TFormInternet::Settings TFormInternet::settingsShown() const
{
    return {EdConta->text(), EdSenha->text(), EdServidor->text(), edtPorta->text().trimmed(),
            CbSeguranca->currentData().toString()};
}

void TFormInternet::showSettings(const Settings& s)
{
    EdConta->setText(s.account);
    EdSenha->setText(s.password);
    EdServidor->setText(s.server);
    // Port 25 and STARTTLS until the network's row says otherwise.
    edtPorta->setText(s.port.toInt() > 0 ? QString::number(s.port.toInt()) : u"25"_s);
    // The stored code is turned into a security value and back, so the list is searched for a code
    // in the form securityCode gives. findData returns -1 for a code the list lacks, and max turns
    // that into the first entry.
    CbSeguranca->setCurrentIndex(std::max(0, CbSeguranca->findData(internal::securityCode(internal::securityOfCode(s.security)))));
}

void TFormInternet::loadSettings()
{
    db::Query q(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select conta,senha,servidor,portaemail,segurancaemail from configgr"_s, true);
    // The password is stored sealed and is opened with the database password; GravarClick must
    // seal it with that same one, or it could not be read back.
    showSettings({q.textOf(u"conta"_s), shell::OpenSecret(q.textOf(u"senha"_s), hub_.networkLocation().databasePassword()),
                  q.textOf(u"servidor"_s), q.textOf(u"portaemail"_s),
                  q.textOf(u"segurancaemail"_s)});
    // Taken from the fields and not from the row, because showSettings may change a value: a blank
    // port is shown as 25. Compared with the raw row, settingsEdited would report an edit that
    // nobody made.
    settingsRead_ = settingsShown();
}

bool TFormInternet::settingsEdited() const { return settingsRead_ != settingsShown(); }

// Stores the settings for the whole network. It returns nothing; callers learn the result from
// settingsEdited, which turns false once the new values are in settingsRead_.
void TFormInternet::GravarClick()
{
    const Settings s = settingsShown();
    // toInt gives 0 for text that is not a number, so a blank port or "abc" is refused by the same
    // test as 0 or 65536.
    const int port = s.port.toInt();
    if (port < 1 || port > 65535) {
        refuse(u"A Porta do servidor SMTP deve ser um número de 1 a 65535 (25 ou 587 com STARTTLS, 465 com SSL/TLS): "
               u"corrija o campo \"Porta\" da página \"Configuração do Email [ Todos da Rede ]\" !!!"_s);
        Paginas->setCurrentWidget(TabConfiguracao);
        edtPorta->setFocus();
        return;
    }
    // The update names no row, and loadSettings reads without a condition too: configgr is treated
    // as holding one row. The port is written from the parsed number and the other values are
    // quoted.
    if (!hub_.sql().ExecNetworkSql(u"update configgr set conta="_s + db::quote(s.account) + u",senha="_s
                                   + db::quote(shell::SealSecret(s.password, hub_.networkLocation().databasePassword()))
                                   + u",servidor="_s + db::quote(s.server) + u",portaemail="_s + QString::number(port)
                                   + u",segurancaemail="_s + db::quote(s.security))) {
        // Nothing was stored: the settings shown stay edited, so a send
        // stops here too and keeps its mail.
        refuse(shell::currentNickname() + u", "_s + shell::TableUnwritten(u"configgr"_s, {}, false)
               + u": a Configuração do Email não foi gravada, tente de novo !!!"_s);
        Paginas->setCurrentWidget(TabConfiguracao);
        return;
    }
    // Keeps the snapshot taken at the start, with the port as it was typed, so it equals the
    // fields and settingsEdited is false right after a store.
    settingsRead_ = s;
}

// Explains that the password would have crossed the network in the open and names the two ways
// out. The names of the choices come from securityText, so that the message follows the wording
// defined there.
void TFormInternet::refuseWithoutStartTls(const QString& server, int port)
{
    refuse(shell::currentNickname() + u", o servidor SMTP "_s + server + u":"_s + QString::number(port)
           + u" não oferece STARTTLS: a senha iria aberta pela rede, por isso nada foi enviado. O Supervisor escolhe, na "
             u"janela \"Enviar Email\", na página \"Configuração do Email [ Todos da Rede ]\", no campo \"Segurança\", \""_s
           + internal::securityText(internal::MailSecurity::Tls)
           + u"\" com a Porta 465 se o provedor a oferece, ou, só para um servidor da própria rede, \""_s
           + internal::securityText(internal::MailSecurity::Plain) + u"\", e clica em \"Salvar\" !!!"_s);
    // A supervisor is taken straight to the field to change; other users are left on the page they
    // were on.
    if (shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR") {
        Paginas->setCurrentWidget(TabConfiguracao);
        CbSeguranca->setFocus();
    }
}

// Sends the mail in steps that each stop with a message: store a supervisor's edited settings,
// check recipient, subject, signature and account, try the server, then send. The checks run from
// cheap to slow, so the network is touched last. On success the mail is logged and the window
// closes; after a failure it stays open with its text.
void TFormInternet::BtEnviarClick()
{
    // Keeps a second call from starting another send while smtp.send is still running.
    if (sending_)
        return;
    // The settings are edited by supervisors only: theirs are stored first.
    const bool supervisor = shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR";
    if (supervisor && settingsEdited()) {
        GravarClick();
        // Settings that still count as edited mean that GravarClick refused or could not store
        // them. It has already told the user why, so the send just stops.
        if (settingsEdited())
            return;
    }
    if (Destino->toPlainText().trimmed().isEmpty()) {
        refuse(u"O Destino deve ser Preenchido !!!"_s);
        Destino->setFocus();
        return;
    }
    if (Assunto->text().trimmed().isEmpty()) {
        refuse(u"O Assunto deve ser Preenchido !!!"_s);
        Assunto->setFocus();
        return;
    }
    const QString sender = EmailAssinatura->text().trimmed();
    if (sender.isEmpty()) {
        refuse(u"Você tem que Definir em direitos do Usuário o Email de retorno em caso do destinatário do Email queira "
               u"retornar o Email [Assiatura do Email], fale com seu Supervisor !!!"_s);
        return;
    }
    // The user's account and password, else the network's.
    const QString account = shell::UseDefaultIfBlank(shell::cfg::get(hub_.settings, shell::cfg::EmailUsuario), settingsRead_.account);
    // Account and password fall back separately, each to the network's value when the user's own
    // is blank.
    const QString password = shell::UseDefaultIfBlank(shell::cfg::get(hub_.settings, shell::cfg::EmailSenha), settingsRead_.password);
    // The server comes from the network's settings alone. settingsRead_ holds the values last
    // loaded or stored, so text in the fields that was not saved has no effect on the send.
    const QString server = settingsRead_.server;
    if (account.trimmed().isEmpty() || password.trimmed().isEmpty() || server.trimmed().isEmpty()) {
        refuse(u"Você tem que Cadastrar os Dados da Configuração do Email [Servidor SMTP, Conta e Senha de acesso ao "
               u"Provedor de Email global ou do usuário em direitos] antes de Enviar !!!"_s);
        if (supervisor) {
            Paginas->setCurrentWidget(TabConfiguracao);
            EdServidor->setFocus();
        }
        return;
    }

    internal::MailMessage m;
    m.host = server.trimmed();
    // A port that is not a positive number becomes 25, the same default that showSettings puts in
    // the field.
    m.port = settingsRead_.port.toInt() > 0 ? settingsRead_.port.toInt() : 25;
    // The check knocks where the mail goes: the shop's own server may well
    // be on its network, with no way out to the Internet.
    if (!internal::mailServerAnswers(m.host, m.port)) {
        refuse(shell::currentNickname() + u", o servidor de email [ "_s + m.host + u":"_s + QString::number(m.port)
               + u" ] não respondeu, nada foi enviado: confira a rede desta estação e, na janela \"Enviar Email\", página "
                 u"\"Configuração do Email [ Todos da Rede ]\", os campos \"Servidor\" e \"Porta\" (o Supervisor os altera e "
                 u"clica em \"Salvar\") !!!"_s);
        if (supervisor) {
            Paginas->setCurrentWidget(TabConfiguracao);
            EdServidor->setFocus();
        }
        return;
    }
    m.security = internal::securityOfCode(settingsRead_.security);
    // The station's option says not to verify, so its value is turned round: option on means
    // verifyPeer false.
    m.verifyPeer = !shell::cfg::isOn(hub_, shell::cfg::localOption::emailnaoverificarcertificado);
    m.user = account;
    m.password = password;
    // The sender is the user's signature address, which may differ from the account that signs in
    // to the server.
    m.from = sender;
    // The recipients go over as typed, with the semicolons that pickSuggestion and transfer put
    // between addresses.
    m.to = Destino->toPlainText();
    m.cc = Copia->toPlainText();
    m.subject = Assunto->text();
    m.attachments = attachments();
    m.body = Memo1->toPlainText();
    m.pictures = Pictures;

    // Lives on the stack for this one send, so its connections end with the method. They are made
    // before send, because the signals they follow come while it runs.
    internal::SmtpSend smtp;
    connect(&smtp, &internal::SmtpSend::connected, Status, [this] { Status->setText(u" Conectando...."_s); });
    connect(&smtp, &internal::SmtpSend::sendingBegins, GProgresso, [this](qint64 total) {
        Status->setText(u" Enviando..."_s);
        // The progress bar counts in int while the total is a qint64. A total above 2147483647 is
        // capped at that number, and the progress handler caps its value at the bar's maximum in
        // the same way.
        GProgresso->setMaximum(int(std::min<qint64>(total, std::numeric_limits<int>::max())));
        GProgresso->setValue(0);
    });
    connect(&smtp, &internal::SmtpSend::progress, GProgresso,
            [this](qint64 sent) { GProgresso->setValue(int(std::min<qint64>(sent, GProgresso->maximum()))); });
    connect(&smtp, &internal::SmtpSend::disconnected, Status, [this] { Status->setText(u" Desconectando...."_s); });
    QString error;
    bool sent = false;
    sending_ = true;
    BtEnviar->setEnabled(false);
    {
        // The block ends the wait cursor before any of the message boxes below opens.
        const ui::WaitCursor wait;
        sent = smtp.send(m, &error);
    }
    sending_ = false;
    // Tested first, because a missing STARTTLS has its own explanation and calls for a changed
    // setting, not for another try with the same ones.
    if (smtp.startTlsMissing()) {
        // Nothing went: the mail stays for a send once the setting is
        // changed.
        BtEnviar->setEnabled(true);
        Status->setText(QString());
        refuseWithoutStartTls(m.host, m.port);
        return;
    }
    if (sent) {
        // Runs before the window closes, while the fields that logSent reads still hold the mail.
        logSent();
        done(QDialog::Accepted);
        return;
    }
    // The mail stays in the window for another try.
    BtEnviar->setEnabled(true);
    Status->setText(QString());
    // A refused certificate gets its own instructions; the general message further down would
    // wrongly point at the recipients' addresses.
    if (smtp.certificateRefused()) {
        refuseCertificate(m.host, m.port, error);
        return;
    }
    // The first box shows the reason reported by the send, the second tells the user what to
    // check.
    ui::ShowMessageBox(u"Alerta: "_s + error, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    refuse(u"O Email não foi enviado devido a problemas ou no endereço do destinatário ou no seu provedor SMTP !!! "
           u"O email continua nesta janela: confira os endereços em \"Para :\" e \"Cópia :\" e clique em \"Enviar\" de novo."_s);
}

// Explains why the certificate was refused and how to go on. A supervisor may also switch
// verification off for this station and send again at once; other users are told to ask the
// supervisor.
void TFormInternet::refuseCertificate(const QString& server, int port, const QString& reason)
{
    // Sorts the reason by English fragments in any case of letters, and the first match wins. A
    // reason that fits none of them is quoted whole, so it still reaches the user.
    const QString why = reason.contains(u"self-signed"_s, Qt::CaseInsensitive) || reason.contains(u"self signed"_s, Qt::CaseInsensitive)
                            ? u"é autoassinado: foi feito pelo próprio servidor, sem uma autoridade que o garanta"_s
                        : reason.contains(u"subject name"_s, Qt::CaseInsensitive) || reason.contains(u"does not match"_s, Qt::CaseInsensitive)
                            ? u"foi emitido para outro nome, não para \""_s + server + u"\""_s
                        : reason.contains(u"expired"_s, Qt::CaseInsensitive) ? u"está vencido"_s
                                                                                : u"não pôde ser verificado ("_s + reason + u")"_s;
    const bool supervisor = shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR";
    const QString text =
        shell::currentNickname() + u", o certificado do servidor SMTP "_s + server + u":"_s + QString::number(port) + u" "_s + why
        + u", por isso nada foi enviado e a senha não saiu desta estação. O email continua nesta janela. Para enviá-lo:\n"
          u"1 - no campo \"Servidor SMTP\" da página \"Configuração do Email [ Todos da Rede ]\" ponha o nome que consta no "
          u"certificado do servidor (o Supervisor clica em \"Salvar\") e clique em \"Enviar\" de novo; ou\n"
          u"2 - só para um servidor da própria rede em que você confia, ligue a opção \"Não verificar o certificado do servidor "
          u"de email\" desta estação (Utilitários › Config, página \"Micro Local\", Todos os Módulos › Email). Sem a "
          u"verificação, quem se fizer passar pelo servidor lê a senha e o email."_s;
    if (!supervisor) {
        refuse(text + u"\nPeça ao Supervisor."_s);
        return;
    }
    // The page is switched before the question, so a supervisor who answers no is already at the
    // server field that the first way out needs.
    Paginas->setCurrentWidget(TabConfiguracao);
    EdServidor->setFocus();
    if (ui::ShowMessageBox(text + u"\n\nLigar agora a opção nesta estação e enviar o email ?"_s, u"Atenção"_s, u"?"_s, 0,
                           ui::clYellow)
        != u"SIM")
        return;
    // If the option cannot be stored, the send is not repeated: it would read the unchanged option
    // and be refused again.
    if (!shell::cfg::setOn(hub_, shell::cfg::localOption::emailnaoverificarcertificado, true)) {
        refuse(shell::currentNickname() + u", a opção \"Não verificar o certificado do servidor de email\" não pôde ser gravada "
                                          u"nesta estação: ligue-a em Utilitários › Config, página \"Micro Local\" !!!"_s);
        return;
    }
    Paginas->setCurrentWidget(PnEmail);
    // Starts the whole send again, and the new message reads the option just stored. This works
    // because BtEnviarClick cleared sending_ before calling here; otherwise the second call would
    // return at once. The first call has nothing left to do when this one comes back.
    BtEnviarClick();
}

// Records a sent mail in the table email and, when it belongs to a document, notes it on the
// document's header as well. The texts are read from the window, so it must be called before they
// change.
void TFormInternet::logSent()
{
    const QDateTime now = QDateTime::currentDateTime();
    data::RowValues row;
    row.insert(u"Numero"_s, shell::cfg::get(hub_.settings, shell::cfg::NumeroDocumento));
    row.insert(u"DataHora"_s, now.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    row.insert(u"Usuario"_s, shell::currentNickname());
    row.insert(u"Assinatura"_s, EmailAssinatura->text());
    row.insert(u"Assunto"_s, Assunto->text());
    row.insert(u"Destino"_s, Destino->toPlainText());
    row.insert(u"Copia"_s, Copia->toPlainText());
    row.insert(u"Corpo"_s, Memo1->toPlainText());
    // The document's observation tells whom it went to, and when.
    const QString line = u"\r\nEmail:"_s + Destino->toPlainText() + u","_s + Copia->toPlainText() + u" = "_s
                         + shell::FormatDateTimeText(now);
    const data::DocumentKind* kind = data::documentKindOfNumber(number_);
    // Without a header table, with a name that is not a plain table name, or with a number of no
    // known kind, there is no header to note the mail on. The e-mail's row is then inserted by
    // itself.
    if (headerTable_.isEmpty() || !data::isPlainTableName(headerTable_) || !kind) {
        data::run(data::moduleOf(hub_), u"Email"_s, [&](db::WriteStatements& w) { w.exec(data::insertSql(u"email"_s, row)); });
        return;
    }
    // The e-mail's row beside the document, its note on the header, posted
    // by the document's kind.
    data::DocumentRecord r;
    r.kind = kind->code.toString();
    r.numero = number_;
    r.empresa = company_;
    r.inserts.push_back({u"email"_s, {row}, {}});
    // The header is found by company and number, and the line is appended, so the observations
    // already there are kept. The line starts with a line break to stand apart from them.
    r.changes.push_back({.table = headerTable_,
                         .key = {{u"Empresa"_s, company_}, {u"Numero"_s, number_}},
                         .append = {{u"OBSERVACAO"_s, line}}});
    // The new row and the header's note go in one record to a single post call, so they are handed
    // over together.
    data::post(data::moduleOf(hub_), *kind, r, nullptr, {.audit = u"Email"_s, .subject = number_});
}

} // namespace printing

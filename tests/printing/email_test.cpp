// The e-mail window as a user drives it: a message sent to the tests' own
// SMTP server (plain and TLS), what it leaves in `email` and in the
// document, the refusals that keep the window, the suggestions and the
// address book, the document's note and the dial-up panel.
#include "fixtures.h"
#include "hubtest.h"
#include "smtppeer.h"
#include "sourcedir.h"
#include "platform/os/dialup.h"
#include "platform/os/dialupsim.h"
#include "platform/os/files.h"
#include "platform/os/programfolder.h"
#include "platform/ui/messagebox.h"
#include "printing/api/forminternet.h"
#include "printing/smtpmail.h"
#include "boxanswers.h"
#include "refusedrows.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/sqltext.h"
#include "platform/db/query.h"
#include "shell/hub/sqlhelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace Qt::StringLiterals;
using mail_test::SmtpPeer;
using printing::TFormInternet;
using printing::internal::MailSecurity;

namespace {

// The parts of a MIME message in order, each its header lines by name
// (lower case) and value.
std::vector<std::map<QString, QString>> mimeParts(const QByteArray& message)
{
    const QString text = QString::fromLatin1(message);
    const QRegularExpressionMatch b = QRegularExpression(u"boundary=\"?([^\"\\r\\n;]+)"_s).match(text);
    std::vector<std::map<QString, QString>> parts;
    if (!b.hasMatch())
        return parts;
    const QStringList pieces = text.split(u"--"_s + b.captured(1));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        std::map<QString, QString> headers;
        for (const QString& line : pieces.at(i).split(u"\r\n"_s)) {
            if (line.isEmpty() && !headers.empty())
                break;
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        if (!headers.empty())
            parts.push_back(headers);
    }
    return parts;
}

QStringList shownTexts()
{
    QStringList texts;
    for (const ui::ShownMessageBox& box : ui::MessageBoxScript::shown())
        texts << box.text;
    return texts;
}

class Email : public HubTest {
protected:
    static inline const QStringList kTables = {u"cliente"_s, u"vendedor"_s, u"revenda"_s, u"contat"_s, u"indica"_s,
                                               u"clipot"_s,  u"fornec"_s,   u"amigos"_s,  u"email"_s,  u"venda"_s,
                                               u"vendadet"_s, u"recpag"_s,  u"configgr"_s};

    static void SetUpTestSuite()
    {
        createHub(u"mail"_s);
        for (const QString& t : kTables)
            hub().schema().RebuildTable(t, false);
        hub().schema().RebuildTable(u"loc\\configgrl"_s, false);
    }
    void SetUp() override
    {
        ui::MessageBoxScript::setActive(true);
        ui::MessageBoxScript::clear();
        for (const QString& t : kTables)
            if (t != u"configgr")
                exec(u"delete from `%1`."_s + t);
        if (value(u"select count(*) from `%1`.configgr"_s) == u"0")
            exec(u"insert into `%1`.configgr (Servidor) values ('')"_s);
        exec(u"update `%1`.configgr set Servidor='127.0.0.1', Conta='rede@loja.com.br', Senha='senharede', PortaEmail=null, "
             u"SegurancaEmail=null"_s);
        hub().ListaConfigRede.clear();
        hub().ListaConfigLocal.clear();
        for (const auto& [name, v] : std::initializer_list<std::pair<QString, QString>>{
                 {u"ApelidoUsuario"_s, u"JOAO"_s},
                 {u"TipoUsuario"_s, u"SUPERVISOR"_s},
                 {u"EmailAssinatura"_s, u"joao@loja.com.br"_s},
                 {u"EmailUsuario"_s, u"joao.smtp"_s},
                 {u"EmailSenha"_s, u"senhajoao"_s},
                 {u"ClienteEmail"_s, QString()},
                 {u"VendedorEmail"_s, QString()},
                 {u"NumeroDocumento"_s, QString()},
                 {u"NomeEmpresa"_s, u"LOJA MODELO"_s}})
            hub().setSetting(name, v);
        observation(u"Segue a proposta."_s);
    }
    void TearDown() override { os::setDialUpService(nullptr); }

    static bool exec(const QString& sql) { return serverExec(sql.arg(base())); }
    static QString value(const QString& sql) { return serverValue(sql.arg(base())); }
    static QStringList rows(const QString& sql) { return serverRows(sql.arg(base())); }
    // The text typed in the hub's note panel.
    static void observation(const QString& text)
    {
        hub().hubWindow().findChild<QPlainTextEdit*>(u"MemoDescricao"_s)->setPlainText(text);
    }
    // The report viewer's page with three pictures beside it.
    QString reportPage()
    {
        const QDir program(folder().path());
        for (int i = 1; i <= 3; ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(program.filePath(u"webrel_%1.jpg"_s.arg(i)), "JPEG");
        }
        const QString page = program.filePath(u"webrel.htm"_s);
        os::writeBytes(page, "<html><body><p>Relat\xc3\xb3rio de Vendas</p><img src=\"webrel_1.jpg\"><img src=\"webrel_2.jpg\">"
                             "<img src=\"webrel_3.jpg\"></body></html>");
        return page;
    }
    // The settings tab's security choice.
    static void choose(TFormInternet& w, MailSecurity security)
    {
        w.CbSeguranca->setCurrentIndex(w.CbSeguranca->findData(printing::internal::securityCode(security)));
    }
    // Fills the window as a user does and sends.
    static void send(TFormInternet& w, quint16 port, MailSecurity security, const QString& to = u"ana@cliente.com.br"_s,
                     const QString& cc = u"bia@cliente.com.br"_s)
    {
        QTest::keyClicks(w.Destino, to);
        QTest::keyClicks(w.Copia, cc);
        w.Assunto->clear();
        w.Assunto->insert(u"Relatório de vendas"_s);
        w.edtPorta->setText(QString::number(port));
        choose(w, security);
        QTest::mouseClick(w.BtEnviar, Qt::LeftButton);
    }
    // The peer's lines without the mark of those inside STARTTLS's TLS.
    static QStringList unmarked(QStringList lines)
    {
        for (QString& line : lines)
            line.remove(QRegularExpression(u"^\\[tls\\] "_s));
        return lines;
    }
};

// The report's mail to the server over STARTTLS, TLS from the first byte
// and, chosen so, in clear: AUTH LOGIN with the user's account (the
// network's when the user's is blank), after STARTTLS and inside its TLS
// when that is the choice; the envelope from the signature, the parts in
// their order (the file, the text, the page, the three pictures, the last
// alone naming them all), then one row in `email` and no document touched.
TEST_F(Email, TheReportGoesOverStartTlsTlsOrInClear)
{
    const QString attachment = folder().file(u"pedido.pdf"_s);
    os::writeBytes(attachment, "%PDF-1.4 teste");
    const QString accented = folder().file(u"Relatório de Visitas ção 12%.pdf"_s);
    os::writeBytes(accented, "%PDF-1.4 visitas");
    struct Case {
        const char* name;
        SmtpPeer::Mode mode;
        MailSecurity security;
        bool userAccount;
    };
    for (const Case c : {Case{"starttls", SmtpPeer::Mode::StartTls, MailSecurity::StartTls, true},
                         Case{"tls", SmtpPeer::Mode::Tls, MailSecurity::Tls, false},
                         Case{"plain", SmtpPeer::Mode::Plain, MailSecurity::Plain, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.userAccount) {
            hub().setSetting(u"EmailUsuario"_s, u"   "_s);
            hub().setSetting(u"EmailSenha"_s, QString());
        }
        // The server's certificate is its own making.
        hub().ListaConfigLocal << u"emailnaoverificarcertificado"_s;
        SmtpPeer peer(c.mode);
        TFormInternet w(hub(), {}, {});
        w.lstAnexos->addItem(attachment);
        w.lstAnexos->addItem(accented);
        whenShown([&] { send(w, peer.port(), c.security); });
        w.CriarEmailUnico(reportPage());

        EXPECT_EQ(shownTexts(), QStringList{});
        EXPECT_FALSE(w.isVisible());
        const QStringList marked = peer.dialogue();
        const QStringList dialogue = unmarked(marked);
        const qsizetype auth = dialogue.indexOf(u"AUTH LOGIN"_s);
        ASSERT_GE(auth, 0) << marked.join(u"\n"_s).toStdString();
        if (c.mode == SmtpPeer::Mode::StartTls) {
            // EHLO, STARTTLS, then everything else inside TLS.
            EXPECT_EQ(marked.indexOf(u"STARTTLS"_s), 1) << marked.join(u"\n"_s).toStdString();
            for (qsizetype i = 2; i < marked.size(); ++i)
                EXPECT_TRUE(marked.at(i).startsWith(u"[tls] "_s)) << marked.at(i).toStdString();
        }
        EXPECT_EQ(dialogue.value(auth + 1), c.userAccount ? u"user:joao.smtp"_s : u"user:rede@loja.com.br"_s);
        EXPECT_EQ(dialogue.value(auth + 2), c.userAccount ? u"password:senhajoao"_s : u"password:senharede"_s);
        EXPECT_TRUE(dialogue.contains(u"MAIL FROM:<joao@loja.com.br>"_s));
        EXPECT_TRUE(dialogue.contains(u"RCPT TO:<ana@cliente.com.br>"_s));
        EXPECT_TRUE(dialogue.contains(u"RCPT TO:<bia@cliente.com.br>"_s));

        const QByteArray message = peer.message();
        EXPECT_TRUE(message.contains("Subject: =?UTF-8?B?")) << message.left(600).toStdString();
        EXPECT_TRUE(message.contains("Cc: bia@cliente.com.br"));
        const auto parts = mimeParts(message);
        QStringList types, ids;
        for (const auto& p : parts) {
            types << (p.count(u"content-type"_s) ? p.at(u"content-type"_s).section(u';', 0, 0) : QString());
            ids << (p.count(u"content-id"_s) ? p.at(u"content-id"_s) : QString());
        }
        // Each file's name; one that is not plain ASCII encoded (RFC 2231).
        EXPECT_EQ(parts.at(0).at(u"content-disposition"_s), u"attachment; filename=\"pedido.pdf\""_s);
        EXPECT_EQ(parts.at(1).at(u"content-disposition"_s),
                  u"attachment; filename=\"Relatorio de Visitas cao 12%.pdf\"; "
                  u"filename*=UTF-8''Relat%C3%B3rio%20de%20Visitas%20%C3%A7%C3%A3o%2012%25.pdf"_s);
        EXPECT_FALSE(message.contains("Relat\xc3\xb3rio de Visitas"));
        EXPECT_EQ(types, (QStringList{u"application/pdf"_s, u"application/pdf"_s, u"Text/plain"_s, u"Text/Html"_s, u"image/jpeg"_s, u"image/jpeg"_s,
                                      u"image/jpg"_s}));
        EXPECT_EQ(ids, (QStringList{{}, {}, {}, {}, {}, {}, u"<webrel_1.jpg,webrel_2.jpg,webrel_3.jpg>"_s}));
        // The text part is the page's text, the page part its source.
        const qsizetype plainAt = message.indexOf("Content-Type: Text/plain");
        const qsizetype htmlAt = message.indexOf("Content-Type: Text/Html");
        ASSERT_TRUE(plainAt > 0 && htmlAt > plainAt);
        const QByteArray plain = message.mid(plainAt, htmlAt - plainAt);
        EXPECT_TRUE(plain.contains("Relat=C3=B3rio de Vendas")) << plain.toStdString();
        EXPECT_FALSE(plain.contains('<')) << plain.toStdString();
        EXPECT_TRUE(message.mid(htmlAt).contains("<img src=3D\"webrel_1.jpg\">"));

        EXPECT_EQ(rows(u"select concat_ws('|',Usuario,Assinatura,Assunto,Destino,Copia,Corpo like '%%Relat%%') as x "
                       u"from `%1`.email"_s),
                  (QStringList{u"JOAO|joao@loja.com.br|Relatório de vendas|ana@cliente.com.br|bia@cliente.com.br|1"_s}));
    }
}

// A document's mail: its note (the long customer table when the trade
// name differs, a quote's term, a settled card as expected), then after the
// send one row and the document's observation line.
TEST_F(Email, ADocumentMailLeavesItsLineInTheDocument)
{
    exec(u"insert into `%1`.cliente (Fantasia,Nome,Email) values ('MERCADO SOL','SOL COMERCIO DE ALIMENTOS LTDA','sol@mercado.com.br')"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Cliente,Data,Vendedor,Total,DescontoTotal,Observacao,Tipo) values "
         u"('01','OR-00000007/25','MERCADO SOL','2025-05-10','CARLA',180,20,'Entrega na loja','1')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Descricao,Detalhada,Unidade,Qtde,PrecoVenda,Desconto,Total,Lote) "
         u"values ('01','OR-00000007/25','10','CAFE','CAFE TORRADO 500G','UN',2,100,10,180,'15 dias')"_s);
    exec(u"insert into `%1`.recpag (Empresa,Documento,Cliente,DataVencimento,ValorPrevisto,DataPagamento,ValorReal,"
         u"FormaPagamento,NumeroDocumento) values ('01','OR-00000007/25-1','MERCADO SOL','2025-06-10',180,'2025-05-10',"
         u"171,'CARTÃO CREDITO','4455')"_s);
    hub().setSetting(u"NumeroDocumento"_s, u"OR-00000007/25"_s);
    SmtpPeer peer(SmtpPeer::Mode::Plain);
    TFormInternet w(hub(), {}, {});
    QString page;
    whenShown([&] {
        page = w.Memo1->toPlainText();
        send(w, peer.port(), MailSecurity::Plain, u"sol@mercado.com.br"_s, QString());
    });
    w.CriarEmail(u"VENDA"_s, u"01"_s, u"OR-00000007/25"_s, u"Codigo"_s, u"Orçamento"_s, u"Sr. Paulo"_s, {}, {}, {}, {});

    EXPECT_TRUE(page.contains(u"<b>Raz&atilde;o Social : </b>SOL COMERCIO DE ALIMENTOS LTDA"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"CAFE TORRADO 500G( Prazo:15 dias )"_s));
    EXPECT_TRUE(page.contains(u"<b>ATT:</b>Sr. Paulo"_s));
    // The card settled at 171,00 shows what was expected of it, twice.
    EXPECT_TRUE(page.contains(u"Pag Efetivado :OR-00000007/25-1  Venc:10/06/25  R$:180,00  Pago:10/05/25  R$:180,00  "
                              u"CARTÃO CREDITO  Num Doc.:4455"_s));
    EXPECT_TRUE(page.contains(u"200,00<br>20,00<br>180,00"_s));
    EXPECT_EQ(shownTexts(), QStringList{});
    EXPECT_EQ(value(u"select concat(Numero,'|',Destino) from `%1`.email"_s), u"OR-00000007/25|sol@mercado.com.br"_s);
    const QString observation = value(u"select Observacao from `%1`.venda"_s);
    const QRegularExpression line(u"^Entrega na loja\r\nEmail:sol@mercado.com.br, = \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"_s);
    EXPECT_TRUE(line.match(observation).hasMatch()) << observation.toStdString();
}

// A note one of whose reads the server refused is not made: the box names
// the table, no window opens and nothing is sent nor noted in the document
// (a missing payment block or totals of 0,00 would go as if they were so).
TEST_F(Email, ADocumentNoteThatCouldNotBeReadOpensNoWindow)
{
    exec(u"insert into `%1`.cliente (Fantasia,Nome) values ('JOSE','JOSE DA SILVA')"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Cliente,Total,Tipo,Observacao) values ('01','VN-00000005/25','JOSE',50,'1','x')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Detalhada,Qtde,PrecoVenda,Total) "
         u"values ('01','VN-00000005/25','7','LAPIS','5',10,50)"_s);
    exec(u"insert into `%1`.recpag (Empresa,Tipo,Documento,Cliente,DataVencimento,ValorPrevisto,FormaPagamento) "
         u"values ('01','R','VN-00000005/25-1','JOSE','2025-06-10',50,'BOLETO')"_s);
    for (const char* table : {"venda", "vendadet", "recpag"}) {
        SCOPED_TRACE(table);
        const RefusedRows refused(base(), QString::fromLatin1(table), u"true"_s);
        BoxAnswers boxes;
        TFormInternet w(hub(), {}, {});
        const OnShown<TFormInternet> shown([](TFormInternet* mail) { mail->reject(); });
        EXPECT_FALSE(w.CriarEmail(u"venda"_s, u"01"_s, u"VN-00000005/25"_s, u"Codigo"_s, {}, {}, {}, {}, {}, {}));
        EXPECT_EQ(shown.times, 0);
        expectReadRefused(boxes, QString::fromLatin1(table));
    }
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"0"_s);
    EXPECT_EQ(value(u"select Observacao from `%1`.venda"_s), u"x"_s);
}

// The network's settings the server would not store: "Salvar" says so,
// and "Enviar" with those settings edited says so and sends nothing.
TEST_F(Email, SettingsTheServerRefusesAreToldAndNothingIsSent)
{
    SmtpPeer peer(SmtpPeer::Mode::Plain);
    const RefusedChanges refused(base(), u"configgr"_s);
    const QString told = u"JOAO, não foi possível gravar a tabela (configgr) do servidor: a Configuração do Email não foi "
                         u"gravada, tente de novo !!!"_s;
    TFormInternet w(hub(), {}, {});
    w.edtPorta->setText(QString::number(peer.port()));
    choose(w, MailSecurity::Plain);
    QTest::mouseClick(w.Gravar, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList{told});
    ui::MessageBoxScript::clear();
    bool kept = false;
    whenShown([&] {
        QTest::keyClicks(w.Destino, u"ana@cliente.com.br"_s);
        QTest::keyClicks(w.Assunto, u"Proposta"_s);
        QTest::mouseClick(w.BtEnviar, Qt::LeftButton);
        kept = w.isVisible();
        w.reject();
    });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    EXPECT_EQ(shownTexts(), QStringList{told});
    EXPECT_TRUE(kept);
    EXPECT_TRUE(peer.dialogue().isEmpty()) << peer.dialogue().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select ifnull(PortaEmail,'-') from `%1`.configgr"_s), u"-"_s);
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"0"_s);
}

// The report viewer's PDF goes with the report's mail alone: a document's
// or a direct mail never carries the one the last preview left.
TEST_F(Email, TheLastReportsPdfGoesWithNoOtherMail)
{
    hub().ListaConfigRede << u"emailenviarpdf"_s;
    const QString pdf = QDir(os::programFolder()).filePath(u"pdfrel.pdf"_s);
    ASSERT_TRUE(os::writeBytes(pdf, "%PDF-1.4 extrato de outro cliente"));
    exec(u"insert into `%1`.venda (Empresa,Numero,Cliente,Tipo) values ('01','VN-00000006/25','JOSE','1')"_s);
    for (const char* kind : {"Direto", ""}) {
        TFormInternet w(hub(), {}, {});
        QStringList attached{u"-"_s};
        whenShown([&] {
            attached = w.attachments();
            w.reject();
        });
        w.CriarEmail(u"venda"_s, u"01"_s, u"VN-00000006/25"_s, u"Codigo"_s, {}, {}, {}, QString::fromLatin1(kind), {}, {});
        EXPECT_EQ(attached, QStringList{}) << kind;
    }
    QFile::remove(pdf);
}

// The note's short customer table when the two names agree (and for a sale
// the term stays out); a direct mail is the typed text, logged with no
// document to mark.
TEST_F(Email, TheNoteAndTheDirectMail)
{
    exec(u"insert into `%1`.cliente (Fantasia,Nome) values ('JOSE','JOSE')"_s);
    exec(u"insert into `%1`.venda (Empresa,Numero,Cliente,Total,Tipo) values ('01','VN-00000003/25','JOSE',50,'1')"_s);
    exec(u"insert into `%1`.vendadet (Empresa,Numero,Codigo,Detalhada,Qtde,PrecoVenda,Total,Lote) "
         u"values ('01','VN-00000003/25','7','LAPIS','5',10,50,'20 dias')"_s);
    {
        TFormInternet w(hub(), {}, {});
        QString page;
        whenShown([&] {
            page = w.Memo1->toPlainText();
            w.reject();
        });
        w.CriarEmail(u"venda"_s, u"01"_s, u"VN-00000003/25"_s, u"Codigo"_s, {}, {}, {}, {}, {}, {});
        EXPECT_TRUE(page.contains(u"<table border=\"1\" height=\"30\">"_s));
        EXPECT_FALSE(page.contains(u"Raz&atilde;o"_s));
        EXPECT_TRUE(page.contains(u">LAPIS</font>"_s)) << page.toStdString();
        EXPECT_FALSE(page.contains(u"Prazo"_s));
    }
    SmtpPeer peer(SmtpPeer::Mode::Plain);
    TFormInternet w(hub(), {}, {});
    whenShown([&] { send(w, peer.port(), MailSecurity::Plain); });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    QByteArray message = peer.message();
    message.replace("=\r\n", "");  // the quoted-printable's soft line ends
    EXPECT_TRUE(message.contains("<b>--</b>Segue a proposta.")) << message.toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"1"_s);
    EXPECT_EQ(value(u"select ifnull(Observacao,'') from `%1`.venda"_s), QString());
}

// A server that refuses the recipient: the reason, then the notice; no
// row, the document untouched, the window kept with the mail. A STARTTLS
// server whose certificate is its own: left at the handshake, before any
// AUTH; the box names the certificate and both ways out. A supervisor who
// answers "NÃO" keeps the window; "SIM" turns the workstation's option on
// and the kept mail goes, once.
TEST_F(Email, RefusedSendsKeepTheMail)
{
    exec(u"insert into `%1`.venda (Empresa,Numero,Cliente,Tipo) values ('01','VN-00000004/25','JOSE','1')"_s);
    hub().sql().ExecLocalSql(u"delete from configgrl"_s);
    hub().sql().ExecLocalSql(u"insert into configgrl (configuracaolocal) values ("_s
         + db::quote(u"[Todos os Módulos]<Email>(Não verificar o certificado do servidor de email){emailnaoverificarcertificado}[F]\r\n"_s) + u")"_s);
    const QString notice = u"O Email não foi enviado devido a problemas ou no endereço do destinatário ou no seu provedor SMTP !!! "
                           u"O email continua nesta janela: confira os endereços em \"Para :\" e \"Cópia :\" e clique em \"Enviar\" "
                           u"de novo."_s;
    {
        SmtpPeer peer(SmtpPeer::Mode::Plain);
        peer.refuse(u"ninguem@cliente.com.br"_s);
        TFormInternet w(hub(), {}, {});
        bool kept = false;
        whenShown([&] {
            send(w, peer.port(), MailSecurity::Plain, u"ninguem@cliente.com.br"_s, QString());
            kept = w.isVisible() && w.Destino->toPlainText() == u"ninguem@cliente.com.br"_s && w.BtEnviar->isEnabled();
            w.reject();
        });
        w.CriarEmail(u"venda"_s, u"01"_s, u"VN-00000004/25"_s, u"Codigo"_s, {}, {}, {}, {}, {}, {});
        EXPECT_EQ(shownTexts(), (QStringList{u"Alerta: 550 5.1.1 <ninguem@cliente.com.br>: Recipient address rejected: User unknown"_s,
                                             notice}));
        EXPECT_EQ(ui::MessageBoxScript::shown().front().colour, ui::clRed);
        EXPECT_TRUE(kept);
        EXPECT_FALSE(peer.dialogue().contains(u"DATA"_s));
    }
    for (const char* answer : {"NAO", "SIM"}) {
        SCOPED_TRACE(answer);
        ui::MessageBoxScript::clear();
        ui::MessageBoxScript::queue(QString::fromLatin1(answer));
        SmtpPeer peer(SmtpPeer::Mode::StartTls);
        TFormInternet w(hub(), {}, {});
        bool kept = false;
        QStringList before;
        whenShown([&] {
            send(w, peer.port(), MailSecurity::StartTls);
            kept = w.isVisible() && w.Paginas->currentWidget() == w.TabConfiguracao;
            if (kept)
                w.reject();
        });
        w.CriarEmail(u"venda"_s, u"01"_s, u"VN-00000004/25"_s, u"Codigo"_s, {}, {}, {}, {}, {}, {});
        const QStringList texts = shownTexts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.at(0).startsWith(u"JOAO, o certificado do servidor SMTP 127.0.0.1:%1 é autoassinado"_s.arg(peer.port())))
            << texts.at(0).toStdString();
        for (const char* told : {"nada foi enviado e a senha não saiu desta estação", "campo \"Servidor SMTP\"",
                                 "\"Não verificar o certificado do servidor de email\"", "página \"Micro Local\"",
                                 "quem se fizer passar pelo servidor lê a senha"})
            EXPECT_TRUE(texts.at(0).contains(QString::fromUtf8(told))) << told;
        const QStringList dialogue = unmarked(peer.dialogue());
        EXPECT_EQ(dialogue.count(u"AUTH LOGIN"_s), QString::fromLatin1(answer) == u"SIM" ? 1 : 0) << dialogue.join(u"\n"_s).toStdString();
        EXPECT_EQ(kept, QString::fromLatin1(answer) == u"NAO");
        EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), QString::fromLatin1(answer) == u"SIM" ? u"1"_s : u"0"_s);
    }
    db::Query stored(&hub().ZivaraLocal);
    ASSERT_TRUE(stored.open(u"select configuracaolocal from configgrl"_s));
    EXPECT_TRUE(stored.field(0).asString().contains(u"{emailnaoverificarcertificado}[T]"_s));
    EXPECT_TRUE(hub().ListaConfigLocal.contains(u"emailnaoverificarcertificado"_s));
}

// What a send refuses keeps the window with what was typed: no recipient,
// no subject, no signature, no settings (a supervisor is taken to them),
// and, with the internet check on, an internet that does not answer.
TEST_F(Email, RefusalsKeepTheWindowAndItsText)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close();
    struct Case {
        const char* name;
        std::function<void(TFormInternet&)> prepare;
        QString message;
    };
    const std::vector<Case> cases = {
        {"recipient", [](TFormInternet& w) { w.Destino->clear(); }, u"O Destino deve ser Preenchido !!!"_s},
        {"subject", [](TFormInternet& w) { w.Assunto->clear(); }, u"O Assunto deve ser Preenchido !!!"_s},
        {"signature", [](TFormInternet& w) { w.EmailAssinatura->clear(); },
         u"Você tem que Definir em direitos do Usuário o Email de retorno em caso do destinatário do Email queira retornar o "
         u"Email [Assiatura do Email], fale com seu Supervisor !!!"_s},
        {"settings",
         [](TFormInternet& w) {
             w.EdServidor->clear();
         },
         u"Você tem que Cadastrar os Dados da Configuração do Email [Servidor SMTP, Conta e Senha de acesso ao Provedor de "
         u"Email global ou do usuário em direitos] antes de Enviar !!!"_s},
        // The check knocks on the mail server, not on an Internet address.
        {"mail server",
         [nobody](TFormInternet& w) {
             hub().ListaConfigRede << u"testeinternetligada"_s;
             w.edtPorta->setText(QString::number(nobody));
         },
         u"JOAO, o servidor de email [ 127.0.0.1:"_s + QString::number(nobody)
             + u" ] não respondeu, nada foi enviado: confira a rede desta estação e, na janela \"Enviar Email\", página "
               u"\"Configuração do Email [ Todos da Rede ]\", os campos \"Servidor\" e \"Porta\" (o Supervisor os altera e "
               u"clica em \"Salvar\") !!!"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TFormInternet w(hub(), {}, {});
        bool kept = false;
        QString destino, assunto;
        QWidget* page = nullptr;
        whenShown([&] {
            QTest::keyClicks(w.Destino, u"ana@cliente.com.br"_s);
            QTest::keyClicks(w.Assunto, u"Proposta"_s);
            c.prepare(w);
            QTest::mouseClick(w.BtEnviar, Qt::LeftButton);
            kept = w.isVisible();
            destino = w.Destino->toPlainText();
            assunto = w.Assunto->text();
            page = w.Paginas->currentWidget();
            w.reject();
        });
        w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
        EXPECT_EQ(shownTexts(), QStringList{c.message});
        EXPECT_TRUE(kept);
        EXPECT_EQ(destino + u"|"_s + assunto, QString(c.message.startsWith(u"O Destino") ? u"|Proposta"_s
                                                      : c.message.startsWith(u"O Assunto") ? u"ana@cliente.com.br|"_s
                                                                                             : u"ana@cliente.com.br|Proposta"_s));
        EXPECT_EQ(page == w.TabConfiguracao, QString::fromLatin1(c.name) == u"settings" || QString::fromLatin1(c.name) == u"mail server");
    }
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"0"_s);
}

// The security choice and the port are the network's: a supervisor's
// "Salvar" stores them (a port that is no number is refused, naming its
// field), the next window shows them, and a user who cannot see the
// settings tab sends by them.
TEST_F(Email, TheSecurityAndThePortAreKeptForTheNetwork)
{
    {
        TFormInternet w(hub(), {}, {});
        EXPECT_EQ(w.edtPorta->text(), u"25"_s);
        EXPECT_EQ(w.CbSeguranca->currentText(), u"STARTTLS (porta 587 ou 25)"_s);
        QStringList offered;
        for (int i = 0; i < w.CbSeguranca->count(); ++i)
            offered << w.CbSeguranca->itemText(i);
        EXPECT_EQ(offered, (QStringList{u"STARTTLS (porta 587 ou 25)"_s, u"SSL/TLS (porta 465)"_s,
                                        u"Sem criptografia (a senha vai aberta)"_s}));
        w.edtPorta->setText(u"25a"_s);
        QTest::mouseClick(w.Gravar, Qt::LeftButton);
        EXPECT_EQ(shownTexts(), QStringList{u"A Porta do servidor SMTP deve ser um número de 1 a 65535 (25 ou 587 com STARTTLS, "
                                            u"465 com SSL/TLS): corrija o campo \"Porta\" da página \"Configuração do Email [ "
                                            u"Todos da Rede ]\" !!!"_s});
        EXPECT_EQ(value(u"select ifnull(PortaEmail,'-') from `%1`.configgr"_s), u"-"_s);
        // "OK" goes back to the mail.
        w.show();
        w.Paginas->setCurrentWidget(w.TabConfiguracao);
        QTest::mouseClick(w.BtOk, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Paginas->currentWidget(), w.PnEmail);
        w.hide();
    }
    SmtpPeer peer(SmtpPeer::Mode::Tls);
    {
        TFormInternet w(hub(), {}, {});
        w.edtPorta->setText(QString::number(peer.port()));
        choose(w, MailSecurity::Tls);
        QTest::mouseClick(w.Gravar, Qt::LeftButton);
    }
    EXPECT_EQ(value(u"select concat(PortaEmail,'|',SegurancaEmail) from `%1`.configgr"_s), u"%1|SSL"_s.arg(peer.port()));
    // The password is stored sealed and shown as typed.
    EXPECT_TRUE(value(u"select Senha from `%1`.configgr"_s).startsWith(u"ZS1:"_s));
    {
        TFormInternet w(hub(), {}, {});
        EXPECT_EQ(w.EdSenha->text(), u"senharede"_s);
        EXPECT_EQ(w.edtPorta->text(), QString::number(peer.port()));
        EXPECT_EQ(w.CbSeguranca->currentText(), u"SSL/TLS (porta 465)"_s);
    }
    ui::MessageBoxScript::clear();
    hub().setSetting(u"TipoUsuario"_s, u"VENDEDOR"_s);
    hub().ListaConfigLocal << u"emailnaoverificarcertificado"_s;
    TFormInternet w(hub(), {}, {});
    whenShown([&] {
        QTest::keyClicks(w.Destino, u"ana@cliente.com.br"_s);
        QTest::keyClicks(w.Assunto, u"Proposta"_s);
        QTest::mouseClick(w.BtEnviar, Qt::LeftButton);
    });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    EXPECT_FALSE(w.Paginas->isTabVisible(w.Paginas->indexOf(w.TabConfiguracao)));
    EXPECT_EQ(shownTexts(), QStringList{});
    EXPECT_FALSE(peer.handshakeFailed());
    EXPECT_TRUE(peer.dialogue().contains(u"AUTH LOGIN"_s)) << peer.dialogue().join(u"\n"_s).toStdString();
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"1"_s);
}

// A server that offers no STARTTLS, the window driven by keys: the client
// leaves before the login (the peer sees no AUTH, no password), the box
// says what to change and where, the window keeps the mail and takes the
// supervisor to "Segurança"; chosen "in clear" there, the same mail goes.
// Anyone else gets the same box and the window as it was.
TEST_F(Email, AServerWithoutStartTlsIsLeftBeforeTheLogin)
{
    SmtpPeer peer(SmtpPeer::Mode::Plain);
    const QString refusal = u"JOAO, o servidor SMTP 127.0.0.1:%1 não oferece STARTTLS: a senha iria aberta pela rede, por isso "
                            u"nada foi enviado. O Supervisor escolhe, na janela \"Enviar Email\", na página \"Configuração do Email [ Todos "
                            u"da Rede ]\", no campo \"Segurança\", \"SSL/TLS (porta 465)\" com a Porta 465 se o provedor a "
                            u"oferece, ou, só para um servidor da própria rede, \"Sem criptografia (a senha vai aberta)\", e "
                            u"clica em \"Salvar\" !!!"_s.arg(peer.port());
    BoxAnswers boxes;
    // The screen as the user sees it while the box is up.
    struct BoxPicture : QObject {
        QWidget* window = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<ui::TDisplayZivara*>(watched)) {
                auto* box = static_cast<QWidget*>(watched);
                QImage screen(1024, 768, QImage::Format_RGB32);
                screen.fill(QColor(0, 96, 128));
                QPainter p(&screen);
                p.drawPixmap(window->geometry().topLeft(), window->grab());
                p.drawPixmap(box->geometry().topLeft(), box->grab());
                p.end();
                keepPicture(screen, u"email-sem-starttls.png"_s);
            }
            return false;
        }
    } picture;
    TFormInternet w(hub(), {}, {});
    picture.window = &w;
    qApp->installEventFilter(&picture);
    QWidget* pageAfter = nullptr;
    QWidget* focusAfter = nullptr;
    QStringList before;
    bool kept = false;
    whenShown([&] {
        QTest::keyClicks(w.Destino, u"ana@cliente.com.br"_s);
        w.Assunto->setFocus();
        QTest::keyClicks(w.Assunto, u"Proposta"_s);
        QTest::keyClick(w.Assunto, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.Paginas->currentWidget(), w.TabConfiguracao);
        keepPicture(&w, u"email-configuracao.png"_s);
        w.edtPorta->setFocus();
        QTest::keyClick(w.edtPorta, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.edtPorta, QString::number(peer.port()));
        QTest::keyClick(w.edtPorta, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.Paginas->currentWidget(), w.PnEmail);
        w.BtEnviar->setFocus();
        QTest::keyClick(w.BtEnviar, Qt::Key_Space);
        before = peer.dialogue();
        kept = w.isVisible();
        pageAfter = w.Paginas->currentWidget();
        focusAfter = w.focusWidget();
        // In clear, chosen by keys, and sent again.
        QTest::keyClick(w.CbSeguranca, Qt::Key_End);
        w.Paginas->setCurrentWidget(w.PnEmail);
        w.BtEnviar->setFocus();
        QTest::keyClick(w.BtEnviar, Qt::Key_Space);
    });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    qApp->removeEventFilter(&picture);
    EXPECT_EQ(boxes.texts, QStringList{refusal});
    EXPECT_TRUE(kept);
    EXPECT_EQ(pageAfter, w.TabConfiguracao);
    EXPECT_EQ(focusAfter, w.CbSeguranca);
    EXPECT_EQ(before.filter(u"AUTH"_s, Qt::CaseInsensitive), QStringList{}) << before.join(u"\n"_s).toStdString();
    EXPECT_EQ(before.filter(u"password:"_s), QStringList{});
    EXPECT_FALSE(before.contains(u"MAIL FROM:<joao@loja.com.br>"_s));
    // The second send, in clear as chosen: the same mail, stored with the
    // choice.
    EXPECT_TRUE(peer.dialogue().contains(u"AUTH LOGIN"_s));
    EXPECT_EQ(value(u"select concat(count(*),'|',min(Destino),'|',min(Assunto)) from `%1`.email"_s),
              u"1|ana@cliente.com.br|Proposta"_s);
    EXPECT_EQ(value(u"select SegurancaEmail from `%1`.configgr"_s), u"NENHUMA"_s);

    // Someone who cannot see the settings tab.
    exec(u"update `%1`.configgr set SegurancaEmail='STARTTLS', PortaEmail=%2"_s.arg(u"%1"_s, QString::number(peer.port())));
    hub().setSetting(u"TipoUsuario"_s, u"VENDEDOR"_s);
    ui::MessageBoxScript::clear();
    TFormInternet other(hub(), {}, {});
    bool otherKept = false;
    QWidget* otherPage = nullptr;
    whenShown([&] {
        QTest::keyClicks(other.Destino, u"ana@cliente.com.br"_s);
        QTest::keyClicks(other.Assunto, u"Outra"_s);
        QTest::mouseClick(other.BtEnviar, Qt::LeftButton);
        otherKept = other.isVisible();
        otherPage = other.Paginas->currentWidget();
        other.reject();
    });
    other.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(boxes.texts.value(1), refusal);
    EXPECT_TRUE(otherKept);
    EXPECT_EQ(otherPage, other.PnEmail);
    EXPECT_EQ(value(u"select count(*) from `%1`.email"_s), u"1"_s);
}

// The suggestions of the customer in focus: none for a name the customer
// register lacks; the prospect's when the customer has neither address nor
// salesperson; the address book's two transfers join on one line.
// A suggestion is taken by its address: the one between the angle brackets,
// or a bare entry whole; a second one goes after a ";".
TEST_F(Email, ASuggestionPutsItsAddressInDestino)
{
    TFormInternet w(hub(), {}, {});
    w.addSuggestion(u"  avulso@cliente.com.br "_s);
    w.addSuggestion(u"Maria [vendedor] < maria@loja.com.br >"_s);
    const auto pick = [&w](const QString& entry) {
        const int i = w.ListaDestino->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        w.ListaDestino->setCurrentIndex(i);
        emit w.ListaDestino->activated(i);
    };
    pick(u"avulso@cliente.com.br"_s);
    EXPECT_EQ(w.Destino->toPlainText(), u"avulso@cliente.com.br"_s);
    pick(u"Maria [vendedor] < maria@loja.com.br >"_s);
    EXPECT_EQ(w.Destino->toPlainText(), u"avulso@cliente.com.br;maria@loja.com.br"_s);
}

TEST_F(Email, SuggestionsAndTheAddressBook)
{
    exec(u"insert into `%1`.clipot (Fantasia,Email,Vendedor) values ('PADARIA ALVA','alva@padaria.com.br','MARIA')"_s);
    exec(u"insert into `%1`.fornec (Fantasia,Email) values ('PADARIA ALVA','compras@alva.com.br')"_s);
    exec(u"insert into `%1`.vendedor (Nome,Email) values ('MARIA','maria@loja.com.br')"_s);
    auto suggestions = [](const QString& focus) {
        TFormInternet w(hub(), focus, {});
        QStringList out;
        for (int i = 0; i < w.ListaDestino->count(); ++i)
            out << w.ListaDestino->itemText(i);
        return out;
    };
    EXPECT_EQ(suggestions(u"PADARIA ALVA"_s), QStringList{});
    exec(u"insert into `%1`.cliente (Fantasia,Nome) values ('PADARIA ALVA','ALVA PAES LTDA')"_s);
    EXPECT_EQ(suggestions(u"PADARIA ALVA"_s),
              (QStringList{u"Padaria Alva [email principal] < alva@padaria.com.br >"_s, u"Maria [vendedor] < maria@loja.com.br >"_s}));

    exec(u"insert into `%1`.cliente (Fantasia,Nome,Email) values ('MERCADO SOL','SOL LTDA','a@x.com')"_s);
    exec(u"insert into `%1`.amigos (Nome,Email) values ('BETO','b@y.com')"_s);
    TFormInternet w(hub(), {}, {});
    QString destino;
    whenShown([&] {
        QTest::mouseClick(w.BtLista, Qt::LeftButton);
        EXPECT_TRUE(w.PnLista->isVisible());
        QTest::keyClicks(w.NomePesquisa, u"merc"_s);
        EXPECT_EQ(w.NomePesquisa->text(), u"MERC"_s);
        EXPECT_EQ(w.EmailLista->text(), u"a@x.com"_s);
        QTest::mouseClick(w.Transfere, Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>(u"BtAmigos"_s), Qt::LeftButton);
        EXPECT_FALSE(w.DbContato->isVisible());
        QTest::mouseClick(w.Transfere, Qt::LeftButton);
        QTest::keyClick(w.NomePesquisa, Qt::Key_Escape);
        EXPECT_FALSE(w.PnLista->isVisible());
        EXPECT_TRUE(w.isVisible());
        destino = w.Destino->toPlainText();
        w.reject();
    });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    EXPECT_EQ(destino, u"a@x.com;b@y.com"_s);
    EXPECT_EQ(shownTexts(), QStringList{});
}

// The dial-up panel on the simulated service: a connection up closes the
// window at once; a busy line is told, hung up and closes it; a port
// already open is told twice; a state the table lacks hides the status
// panel and the dial goes on.
TEST_F(Email, TheDialUpPanel)
{
    auto statusPanel = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == u"PnAlerta")
                return w;
        return static_cast<QWidget*>(nullptr);
    };
    {
        auto sim = std::make_shared<os::ScriptedDialUp>();
        sim->phonebook = {u"Provedor"_s};
        sim->active = {{7, {os::dialstate::Connected, 0, u"modem"_s, u"ttyUSB0"_s}, u"Provedor"_s}};
        os::setDialUpService(sim);
        TFormInternet w(hub(), {}, {});
        whenShown([&] { QTest::mouseClick(w.SpeedButton1, Qt::LeftButton); });
        w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
        EXPECT_EQ(w.ConexaoAtiva->text(), u"SIM"_s);
        EXPECT_FALSE(sim->calls().contains(u"entries"_s));
        EXPECT_EQ(w.ConexaoEncontrada->count(), 0);
    }
    struct Case {
        const char* name;
        int startError;
        std::vector<std::pair<int, int>> notifications;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"busy", 0, {{0, 0}, {0, os::dialerror::LineBusy}}, {u"Line is busy."_s}},
        {"port", os::dialerror::PortAlreadyOpen, {}, {u"Alerta: The port is already open."_s, u"Não foi possível Conectar a Internet !!!"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MessageBoxScript::clear();
        auto sim = std::make_shared<os::ScriptedDialUp>();
        sim->phonebook = {u"Provedor"_s, u"Reserva"_s};
        sim->startError = c.startError;
        sim->notifications = c.notifications;
        os::setDialUpService(sim);
        TFormInternet w(hub(), {}, {});
        QStringList listed;
        whenShown([&] {
            QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
            EXPECT_TRUE(w.PnConexao->isVisible());
            for (int i = 0; i < w.ConexaoEncontrada->count(); ++i)
                listed << w.ConexaoEncontrada->item(i)->text();
            QTest::keyClick(w.ConexaoEncontrada, Qt::Key_Return);
        });
        w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
        sim->waitSent();
        EXPECT_EQ(listed, (QStringList{u"Provedor"_s, u"Reserva"_s}));
        EXPECT_EQ(shownTexts(), c.messages);
        EXPECT_TRUE(sim->calls().contains(u"dial Provedor"_s));
        EXPECT_GE(sim->calls().filter(u"hangup"_s).size(), 2);
        EXPECT_EQ(w.ConexaoAtiva->text(), u"NAO"_s);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(TFormInternet::dialFailed());
    }
    ui::MessageBoxScript::clear();
    auto sim = std::make_shared<os::ScriptedDialUp>();
    sim->phonebook = {u"Provedor"_s};
    sim->notifications = {{0, 0}, {4321, 0}};
    os::setDialUpService(sim);
    TFormInternet w(hub(), {}, {});
    bool panelShown = true, open = false;
    QString status;
    whenShown([&] {
        QEventLoop twoNotices;
        int notices = 0;
        QObject::connect(w.DialUp, &os::DialUp::OnAsyncEvent, &twoNotices, [&](int, int, const QString& text) {
            if (++notices == 1)
                status = text;
            else
                twoNotices.quit();
        });
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        QTest::keyClick(w.ConexaoEncontrada, Qt::Key_Return);
        twoNotices.exec();
        panelShown = statusPanel()->isVisible();
        open = w.isVisible();
        w.reject();
    });
    w.CriarEmail({}, {}, {}, {}, {}, {}, {}, u"Direto"_s, {}, {});
    EXPECT_EQ(status, u"Opening port"_s);
    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(open);
    EXPECT_TRUE(TFormInternet::dialledHere());
    EXPECT_EQ(shownTexts(), QStringList{});
    // The dial started here went down with the window.
    EXPECT_EQ(sim->calls().last(), u"hangup 101"_s);
}

// The window as a user sees it, for a person to look at.
TEST_F(Email, APictureOfTheWindow)
{
    exec(u"insert into `%1`.cliente (Fantasia,Nome,Email,Vendedor) values ('MERCADO SOL','SOL LTDA','sol@mercado.com.br','MARIA')"_s);
    exec(u"insert into `%1`.vendedor (Nome,Email) values ('MARIA','maria@loja.com.br')"_s);
    TFormInternet w(hub(), u"MERCADO SOL"_s, {});
    QSize size;
    whenShown([&] {
        QTest::keyClicks(w.Destino, u"sol@mercado.com.br"_s);
        w.Assunto->insert(u"Relatório de vendas"_s);
        size = w.size();
        keepPicture(w.grab(), u"email-window.png"_s);
        QTest::mouseClick(w.BtLista, Qt::LeftButton);
        keepPicture(w.grab(), u"email-addressbook.png"_s);
        w.reject();
        w.reject();
    });
    w.CriarEmailUnico(reportPage());
    EXPECT_LE(size.width(), 1024);
    EXPECT_LE(size.height(), 768);
}

} // namespace

namespace {

using printing::internal::SmtpReplies;

QString lastRefusalOf(const QByteArray& replies, qsizetype piece, qsizetype* mostPending = nullptr)
{
    SmtpReplies r;
    for (qsizetype at = 0; at < replies.size(); at += piece) {
        const QByteArray part = replies.mid(at, piece);
        r.feed(part.constData(), size_t(part.size()));
        if (mostPending)
            *mostPending = std::max(*mostPending, r.pending());
    }
    return r.lastRefusal();
}

// The server's replies as the sender keeps them: the last refusal in the
// server's words, however the replies are cut; a line that never ends
// holds no more than the bound, and a refusal past it is kept cut there.
TEST(SmtpReplies, TheLastRefusalWithinTheBound)
{
    const qsizetype bound = SmtpReplies::kLongestLine;
    const QByteArray endless = "250 ok\r\n" + QByteArray(1 << 20, 'x');
    struct Case {
        const char* name;
        QByteArray replies;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"refusal among others", "220 peer\r\n250 ok\r\n550 5.1.1 nope\r\n221 bye\r\n", u"550 5.1.1 nope"_s},
        {"not a reply code", "5x0 what\r\n45 short\r\n250 ok\n", QString()},
        {"no line end yet", "421 going away", QString()},
        {"endless line", endless, QString()},
        {"after an endless line", endless + "\r\n451 4.3.0 later\r\n", u"451 4.3.0 later"_s},
        {"refusal past the bound", "554 " + QByteArray(5000, 'y') + "\r\n250 ok\r\n",
         u"554 "_s + QString(bound - 4, u'y')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), bound, c.replies.size() + 1}) {
            qsizetype most = 0;
            EXPECT_EQ(lastRefusalOf(c.replies, piece, &most), c.refusal) << piece;
            EXPECT_LT(most, bound);
        }
    }
}

// The fuzz target's seeds: the first byte is the size of the pieces.
TEST(SmtpReplies, TheFuzzSeeds)
{
    const QDir seeds(testSourceDir() + u"/../fuzz/corpus/smtp_replies"_s);
    const std::map<QString, QString> expected = {
        {u"starttls.txt"_s, QString()},
        {u"recusa.txt"_s, u"550 5.1.1 <ninguem@cliente.com.br>: Recipient address rejected: User unknown"_s},
        {u"umbyte.txt"_s, u"451 4.3.0 temporariamente indisponivel"_s},
        {u"longa.txt"_s, u"554 "_s + QString(SmtpReplies::kLongestLine - 4, u'x')},
    };
    EXPECT_EQ(seeds.entryList(QDir::Files).size(), qsizetype(expected.size()));
    for (const auto& [name, refusal] : expected) {
        SCOPED_TRACE(name.toStdString());
        QFile f(seeds.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(lastRefusalOf(bytes.mid(1), qsizetype(quint8(bytes.at(0))) + 1), refusal);
    }
}

} // namespace

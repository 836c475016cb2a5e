// The company-data pages of the configuration screen: the fiscal identity
// used by the tax files, the mail and transfer accounts, the database
// synchronisation address, the daily backup time and the reseller.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "shell/hub/context.h"
#include "shell/hub/networklocation.h"
#include "shell/routines/secrets.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// Typed characters shown as the given mark.
void maskTyped(QLineEdit* edit, QChar mark = QChar())
{
    // The echo mode hides the characters on screen only and leaves the text of the edit as typed.
    // What reaches the column is decided by the edit's binding and by keepSealed.
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet takes the mark as a Unicode number, not as a character: '#' goes in as 35
    // and '$' as 36. Without a mark the style's own password character stays.
    if (!mark.isNull())
        edit->setStyleSheet(u"lineedit-password-character: "_s + QString::number(mark.unicode()) + u";"_s);
}

} // namespace

// Installs the two halves of a sealed column: the rule turns the typed text into its sealed form
// on the way to the row, and the shown function opens the stored text on the way back to the edit.
// Both must go on using the same password, or a stored value can no longer be shown. The callers
// here use it on an edit that boundEdit has just returned.
void TConfiguracaoGlobal::keepSealed(QLineEdit* edit)
{
    // The two functions outlive this call, so they hold the hub's own location object and ask it
    // for the password each time they run. That object has to live as long as the controls do.
    shell::NetworkLocation& location = hub_.networkLocation();
    controls_->setRule(edit, [&location](QString& text) {
        text = shell::SealSecret(text, location.databasePassword());
        return true;
    });
    controls_->setShown(edit, [&location](const QString& stored) { return shell::OpenSecret(stored, location.databasePassword()); });
}

// Fills pages that buildPages has already created, since page() only looks them up by name. The
// row handed to each field decides how far a value reaches: ConfigGr is shared by the network,
// ConfigGrL belongs to this workstation. Several of these pages already hold fields from earlier
// builders, and what is added here goes below or after them.
void TConfiguracaoGlobal::buildCompanyPages()
{
    {
        QFormLayout* f = PageForm(page(u"PgSintegraeDMS"_s));
        // The captions carry accents and are read as UTF-8, while the column names are plain ASCII
        // and can be taken as Latin-1. A new accented caption has to go through the same
        // conversion.
        const std::pair<const char*, const char*> identity[] = {
            {"C.N.P.J. ", "CNPJEmpresa"},
            {"Razão Social", "RazaoSocial"},
            {"Fantasia", "fantasiaempresa"},
            {"Endereço (34 Caracteres)", "Endereco"},
            {"Número", "Numero"},
            {"Complemento  (22 Caracteres)", "Complemento"},
            {"Bairro (15 Caracteres)", "Bairro"},
            {"CEP (8 Caracteres)", "Cep"},
            {"Sigla do Estado", "SiglaEstado"},
            {"Telefone (DDD+Num)", "Telefone"},
            {"Fax (DDD+Num)", "FaxEstado"},
            {"Nome Contato (28 Caracteres)", "Contato"},
            {"Inscrição Estadual ", "InscricaoEstadualEmpresa"},
            {"Inscrição Municipal", "INSCRICAOMUNICIPAL"},
            {"Código da Atividade (DMS)", "atividade"},
            {"Código Convênio", "CodigoConvenio"},
            {"Natureza Operação", "CodigoNatureza"},
            {"Código Arquivo", "CodigoArquivo"}};
        for (const auto& [label, column] : identity)
            boundEdit(f, QString::fromUtf8(label), &ConfigGr, QLatin1String(column));
    }
    {
        QFormLayout* f = PageForm(page(u"PgEmail"_s));
        QLineEdit* server = boundEdit(f, u"Servidor SMTP"_s, &ConfigGr, u"servidor"_s);
        server->setPlaceholderText(u"smtp.provedor.com.br"_s);
        boundEdit(f, u"Nome da Conta"_s, &ConfigGr, u"conta"_s);
        QLineEdit* password = boundEdit(f, u"Senha"_s, &ConfigGr, u"senha"_s);
        maskTyped(password);
        // Masking and sealing are separate steps: the first changes what is seen while typing,
        // this one what is written to the column. An edit that needs both must get both calls.
        keepSealed(password);
    }
    {
        QFormLayout* f =
            PageBox(page(u"PgInterneteFTP"_s), u" Dados para Transferência de dados entre Empresas via Internet "_s);
        boundEdit(f, u"Usuário para acesso ao Provedor"_s, &ConfigGrL, u"usuarioprovedor"_s);
        maskTyped(boundEdit(f, u"Senha  para acesso ao Provedor"_s, &ConfigGrL, u"senhaprovedor"_s), u'#');
        tableList(f, u"Nome da Empresa Matriz"_s, &ConfigGrL, u"matrizftp"_s, u"empresa"_s, u"Descricao"_s, false, false);
        tableList(f, u"Nome da Empresa Filial"_s, &ConfigGrL, u"filialftp"_s, u"empresa"_s, u"Descricao"_s, false, false);
        boundEdit(f, u"Endereço do Site para FTP"_s, &ConfigGrL, u"enderecoftp"_s);
        boundEdit(f, u"Usuário para acesso a FTP"_s, &ConfigGrL, u"usuarioftp"_s);
        QLineEdit* ftpPassword = boundEdit(f, u"Senha para acesso a FTP"_s, &ConfigGrL, u"senhaftp"_s);
        maskTyped(ftpPassword, u'#');
        keepSealed(ftpPassword);
        // The exchange goes over TLS; plain FTP only when ticked here.
        auto* plain = new QCheckBox(u"FTP sem criptografia (a senha vai aberta)"_s, f->parentWidget());
        // A check box is bound by hand, so it gets here the name made of "Db" and the column, and
        // the teal text of a workstation setting.
        plain->setObjectName(u"Dbftpsemcriptografia"_s);
        controls_->bind(plain, &ConfigGrL, u"ftpsemcriptografia"_s);
        plain->setStyleSheet(kTealText);
        f->addRow(plain);
    }
    {
        // The three inner tabs share one tab widget: the first PageTab call creates it, the next
        // two find it by its name and append to it.
        QWidget* w = page(u"PgDevezi"_s);
        QFormLayout* pop = PageForm(PageTab(w, u"POP3"_s));
        boundEdit(pop, u"Servidor"_s, &ConfigGr, u"pop3servidor"_s);
        boundEdit(pop, u"Nome da Conta"_s, &ConfigGr, u"pop3conta"_s);
        maskTyped(boundEdit(pop, u"Senha"_s, &ConfigGr, u"pop3senha"_s));
        boundEdit(pop, u"Email Assinatura"_s, &ConfigGr, u"pop3email"_s);
        boundEdit(pop, u"Porta (110)"_s, &ConfigGr, u"pop3porta"_s);
        QFormLayout* smtp = PageForm(PageTab(w, u"SMTP"_s));
        boundEdit(smtp, u"Servidor"_s, &ConfigGr, u"smtpservidor"_s);
        boundEdit(smtp, u"Nome da Conta"_s, &ConfigGr, u"smtpconta"_s);
        maskTyped(boundEdit(smtp, u"Senha"_s, &ConfigGr, u"smtpsenha"_s));
        boundEdit(smtp, u"Porta (25)"_s, &ConfigGr, u"smtpporta"_s);
        QFormLayout* ftp = PageForm(PageTab(w, u"FTP"_s));
        boundEdit(ftp, u"Login"_s, &ConfigGr, u"ftpusuario"_s);
        maskTyped(boundEdit(ftp, u"Senha"_s, &ConfigGr, u"ftpsenha"_s), u'$');
    }
    // The database synchronisation address, of this workstation and of the
    // network.
    boundEdit(PageForm(PageTab(page(u"PgMicroLocal"_s), u"Sincronizar Banco de Dados"_s)), u"IP do micro Servidor"_s,
              &ConfigGrL, u"sincronismolocalipservidor"_s);
    // This page got its tab widget earlier, in buildGlobalPages, so PageTab adds the tab after the
    // three made there. Moving this builder before that one would put the synchronisation tab
    // first.
    boundEdit(PageForm(PageTab(page(u"PgVariaveisGlobais"_s), u"Sincronizar Banco de Dados"_s)),
              u"IP do micro Servidor"_s, &ConfigGr, u"sincronismoredeipservidor"_s);
    {
        QWidget* w = page(u"PgBackupProgramado"_s);
        QFormLayout* f = PageForm(w);
        QLineEdit* last = boundEdit(f, u"Data / Hora do último Backup"_s, &ConfigGrL, u"ultimobackup"_s);
        // The time of the last backup is only displayed. It is bound like any other edit so that
        // loading the row fills it, but it takes neither typing nor the focus.
        last->setReadOnly(true);
        last->setFocusPolicy(Qt::NoFocus);
        auto* note = new QLabel(u"O Backup de todos os dados é feito somente no Servidor; num micro da rede o backup "
                                u"guarda apenas os arquivos de configuração dos formulários e semelhantes. Somente o "
                                u"Servidor deve ter o Backup automático. É indispensável guardar uma cópia fora deste "
                                u"computador."_s,
                                w);
        note->setWordWrap(true);
        // The cast relies on buildPages giving each page a QVBoxLayout. The closing stretch is
        // added only after all builders have run, so the note stays directly under the form.
        static_cast<QVBoxLayout*>(w->layout())->addWidget(note);
    }
    {
        QFormLayout* f = PageForm(page(u"PgRevenda"_s));
        boundEdit(f, u"Nome Empresa (se tiver):"_s, &ConfigGrL, u"revendanome"_s);
        boundEdit(f, u"Telefone Contato Completo:"_s, &ConfigGrL, u"revendafone"_s);
        boundEdit(f, u"Nome Contato:"_s, &ConfigGrL, u"revendacontato"_s);
        boundEdit(f, u"Home-Page (se tiver):"_s, &ConfigGrL, u"revendahomepage"_s);
        boundEdit(f, u"E-mail (se tiver):"_s, &ConfigGrL, u"revendaemail"_s);
    }
}

// Called by the event filter when Delete is pressed in the backup time, in place of the edit's own
// deleting of one character.
void TConfiguracaoGlobal::DbHorarioBackupKeyDown()
{
    // Cleared and stored at once, "Salvar" or not.
    EditRow(ConfigGrL);
    ConfigGrL.fieldByName(u"backupprogramado"_s).setAsString(QString());
    ConfigGrL.post();
    // Only the backup time's control is read again, so text being typed in the other fields of the
    // page is left as it is.
    controls_->reload(controls_->controlOf(u"backupprogramado"_s));
}

} // namespace admin::internal

// The e-mail list of the customer register: the addresses of the listed
// customers, or of the current customer's contacts, written to a file.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "parties/api/mailing.h"
#include "parties/detached.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registerframe.h"
#include "platform/ui/form.h"
#include "shell/routines/text.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

// One panel serves both lists: ListaEmailClick notes which one is wanted and SigaListaClick writes
// it.
void TGerCliente::buildEmailPanel()
{
    PnListaEmail = shell::popupPanel(this, u"PnListaEmail"_s);
    NomeLista = ui::edit(PnListaEmail, u"NomeLista"_s, 240);
    // eventFilter turns Enter in this edit into SigaListaClick.
    NomeLista->installEventFilter(this);
    // textEdited answers to typing and not to setText, so the rewriting does not call itself. The
    // comparison spares text already in small letters, because setText would send the cursor to
    // its end.
    connect(NomeLista, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toLower())
            NomeLista->setText(text.toLower());
    });
    // SigaListaClick and eventFilter find the exit button by the name SaidaLista, so that name
    // must stay the same in all three places.
    const auto buttons = shell::panelButtons(PnListaEmail, {{u"SigaLista"_s, u"Siga"_s, u"Gerar Email"_s, [this] { SigaListaClick(); }},
                                                            {u"SaidaLista"_s, u"Esc"_s, {}, [this] {
                                                                 PnListaEmail->hide();
                                                                 DbgCliente->setFocus();
                                                             }}});
    using namespace ui::layout;
    Column{ui::label(PnListaEmail, u"LbNomeLista"_s, u" Nome do Arquivo Para Gravar"_s), NomeLista,
           Row{Stretch{}, buttons[0], buttons[1]}}
        .attachTo(PnListaEmail);
}

void TGerCliente::ListaEmailClick(bool contacts)
{
    // Only the contacts are checked for being empty; the customers' list opens the panel without a
    // test.
    if (contacts && Contat.isEmpty()) {
        shell::tellUser(u", não existem contatos para gerar arquivo para email !!!"_s, ui::clRed);
        return;
    }
    // SigaListaClick reads this flag to choose its source, so it is set before the panel is shown.
    contactList_ = contacts;
    shell::showCentred(this, PnListaEmail, NomeLista);
}

void TGerCliente::SigaListaClick()
{
    if (shell::TrimText(NomeLista->text()).isEmpty()) {
        shell::tellUser(u", você deve colocar um nome da Lista que será Gerada !!!"_s, ui::clRed);
        NomeLista->setFocus();
        return;
    }
    QString line;
    if (contactList_) {
        // Records count from 1, so the loop includes recordCount itself.
        for (int r = 1; r <= Contat.recordCount(); ++r) {
            Contat.moveTo(r);
            // Contacts with a blank address are left out. A contact ANA with address X adds
            // "ANA<X>;" to the line.
            if (!shell::TrimText(Contat.textOf(u"EMAIL"_s)).isEmpty())
                line += Contat.textOf(u"CONTATO"_s) + u"<"_s + Contat.textOf(u"EMAIL"_s) + u">;"_s;
        }
    } else {
        // The walk below moves the current record, so a pending edit is saved first. If that
        // fails, nothing is written and the panel stays open.
        if (!savePending())
            return;
        // The list is walked detached from the screen and left where it was.
        std::vector<std::pair<QString, QString>> customers;
        {
            // The names and addresses are copied out inside this block, so that the list can be
            // put together after Detached has ended.
            const Detached detached(Cliente);
            for (int r = 1; r <= Cliente.recordCount(); ++r) {
                Cliente.moveTo(r);
                customers.emplace_back(Cliente.textOf(u"FANTASIA"_s), Cliente.textOf(u"EMAIL"_s));
            }
        }
        line = rules_.emailList(customers);
    }
    QString error;
    // A failure without an error text ends quietly; in both cases of failure the panel stays open
    // with the name still typed.
    if (!writeEmailList(hub_, NomeLista->text(), line, &error)) {
        if (!error.isEmpty())
            shell::tellUser(u", não foi possível gravar o arquivo "_s + error, ui::clRed, u"ERRO"_s);
        return;
    }
    shell::tellUser(u", Arquivo ["_s + shell::TrimText(NomeLista->text()) + u"] Gerado na Pasta ["_s
                        + emailListFolder(hub_) + u"] !!!"_s, ui::clGreen);
    // Clicking the exit button closes the panel by the same path as Esc, which also gives the
    // focus back to the grid.
    findChild<QPushButton*>(u"SaidaLista"_s)->click();
}

} // namespace parties::internal

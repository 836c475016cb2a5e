#pragma once
// What the communication area (the messenger, its alerts and pop-ups)
// offers the rest of the program; the rest of the area lives in
// comms::internal.

class QWidget;
namespace shell {
class HubContext;
}
namespace print {
class PageReport;
}

#include "shell/routines/activitymodel.h"
#include <QString>
#include <memory>

namespace comms {

// The activity records as the areas read and write them: the tables of a
// mode, the states of a step and of an activity ("not set" is NULL or the
// empty text), who sees a private activity, the step-log markers and the
// number in a caption. The hub's ticket service writes through the same
// model, so it lives with the hub's routines.
namespace activity = shell::activity;

// Registers the screens of the communication area (the idle film, the
// help window, the web browser, the activities) with the program's screen
// table.
void registerScreens();

// The messenger's list of users: created at start-up and kept for the run
// (the caller owns it).
QWidget* createMessengerList(shell::HubContext& hub, QWidget* parent = nullptr);
// Whether the list is open on the screen (captioned "Sinalo" while it is in
// use).
bool isMessengerListOpen();
// Closes the list (the messaging module is off on this workstation).
void closeMessengerList();

// The service note (the technician's visit form: two equal copies on one
// page) of a document of another area: its number, who opened it, who
// answers for it, the visit's date as shown, the customer, the problem, the
// solution and the total. The customer's (or else the prospect's) contact,
// address and telephones are looked up by the customer's name; the contact
// shows on the first copy, or on both.
struct ServiceNoteData {
    QString numero, criador, responsavel, dataVisita, cliente, descricao, solucao;
    double total = 0;
    bool contactOnBothCopies = false;
};
std::shared_ptr<print::PageReport> serviceNote(shell::HubContext& hub, const ServiceNoteData& data);
// Closes the list and shows it again, so that it lists the user who has
// just logged in; only where there is somebody to talk to (more than one
// user) and the edition is not an automation one.
void reopenMessengerList(shell::HubContext& hub);

} // namespace comms

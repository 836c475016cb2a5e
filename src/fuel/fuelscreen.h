#pragma once
// What the fuel screens' declarations need: their datasets, their base and
// the classes they point at.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class QueryGridModel;
}
namespace db {
class WriteStatements;
}
namespace shell {
class HubContext;
class RegisterScreen;
struct Refusal;
}

#pragma once
// A page of a register's row: the captioned edits of its fields in columns.
//
//   shell::addFieldPage(Paginas, u"Endereco"_s, u"Endereço"_s, {{u"CEP"_s, u"Cep"_s}, {u"BAIRRO"_s, u"Bairro"_s}}, 3, this,
//                       edits, [this](const QString& field, QLineEdit* e) { setFieldText(field, e->text()); });
#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;
class QObject;
class QTabWidget;
class QWidget;

namespace shell {

// The fields of a page: a field's name and its caption.
using PageFields = std::vector<std::pair<QString, QString>>;

// Adds the page `name` (tab `caption`) to `pages` and answers it. Each field
// has its caption ("Lb" + the field, the edit's buddy) and its edit (named as
// the field), filled column by column into `columns` columns of caption and
// edit that share the spare width; the edits take `keys` as their event
// filter and go into `edits` by the field's lower-case name. An edit hands
// its field to `store` once for each change when it is left, and at once
// when a list writes into it (a text not typed).
QWidget* addFieldPage(QTabWidget* pages, const QString& name, const QString& caption, const PageFields& fields, int columns,
                      QObject* keys, QHash<QString, QLineEdit*>& edits, std::function<void(const QString&, QLineEdit*)> store);

// Puts `control` where `edit` stands in its page's grid and in the order of
// the focus, and hides the edit (the control stands for it: a list of named
// levels for a digit).
void standInFor(QLineEdit* edit, QWidget* control);

} // namespace shell

#include "shell/components/fieldpage.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace shell {

QWidget* addFieldPage(QTabWidget* pages, const QString& name, const QString& caption, const PageFields& fields, int columns,
                      QObject* keys, QHash<QString, QLineEdit*>& edits, std::function<void(const QString&, QLineEdit*)> store)
{
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    const int perColumn = (int(fields.size()) + columns - 1) / columns;
    int i = 0;
    for (const auto& entry : fields) {
        // Plain names: clang before 16 cannot capture a structured binding in a lambda.
        const QString field = entry.first;
        const QString& text = entry.second;
        QLineEdit* e = ui::edit(page, field);
        QLabel* l = ui::label(page, QStringLiteral("Lb") + field, text);
        l->setBuddy(e);
        grid->addWidget(l, i % perColumn, (i / perColumn) * 2);
        grid->addWidget(e, i % perColumn, (i / perColumn) * 2 + 1);
        edits.insert(field.toLower(), e);
        e->installEventFilter(keys);
        const auto changed = ui::oncePerChange(e, [store, field, e] { store(field, e); });
        QObject::connect(e, &QLineEdit::editingFinished, page, changed);
        QObject::connect(e, &QLineEdit::textChanged, page, [e, changed] {
            if (!e->isModified())
                changed();
        });
        ++i;
    }
    for (int c = 1; c < columns * 2; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(perColumn, 1);
    pages->addTab(page, caption);
    return page;
}

void standInFor(QLineEdit* edit, QWidget* control)
{
    auto* grid = static_cast<QGridLayout*>(edit->parentWidget()->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rows, &columns);
    grid->removeWidget(edit);
    edit->hide();
    grid->addWidget(control, row, column);
    QWidget::setTabOrder(edit, control);
    if (auto* caption = edit->parentWidget()->findChild<QLabel*>(QStringLiteral("Lb") + edit->objectName()))
        caption->setBuddy(control);
}

} // namespace shell

#include "widgets/Accessibility.h"

#include "widgets/DBGrid.h"
#include "widgets/GridAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace vrn {

namespace {

const char* const kPressable = "vrnPressable";

QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

class PressableAccessible final : public QAccessibleWidget {
public:
    explicit PressableAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return withoutMnemonic(label->text());
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Queued, as a button's click is: a modal box it opens must not block the caller.
        if (action == pressAction())
            QMetaObject::invokeMethod(widget(), "clicked", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }
};

// A screen reader toggles a check box or radio button; the windows act on clicks, so the
// toggle is carried out as a click.
class CheckAccessible final : public QAccessibleWidget {
public:
    explicit CheckAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton
                                                                        : QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        if (const auto* box = qobject_cast<const QCheckBox*>(button()))
            s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutMnemonic(button()->text());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{toggleAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if ((action != toggleAction() && action != pressAction()) || !button()->isEnabled())
            return;
        // The state changes at once, as Qt's own toggle does; the click the windows listen
        // to follows from the event loop, so a box it opens does not block the caller.
        button()->toggle();
        QMetaObject::invokeMethod(button(), "clicked", Qt::QueuedConnection,
                                  Q_ARG(bool, button()->isChecked()));
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A widget with no interface of its own (a window of the program, a plain pane). An interface
// lives as long as its widget, and a widget may be made before it gets its parent, so the role
// follows what the widget is at the moment it is asked.
class PlainAccessible final : public QAccessibleWidget {
public:
    explicit PlainAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::Role role() const override {
        const QWidget* w = widget();
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && (type == Qt::Window || type == Qt::Tool))
            return QAccessible::Window;
        return QAccessibleWidget::role();
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(kPressable).toBool())
        return new PressableAccessible(widget);
    if (auto* grid = qobject_cast<DBGrid*>(widget))
        return makeGridAccessible(grid);
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        return new CheckAccessible(static_cast<QAbstractButton*>(widget));
    // Asked for the plain QWidget only when no class above it has an interface: buttons,
    // labels, dialogs and the like keep Qt's own.
    if (className == QLatin1String("QWidget"))
        return new PlainAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void markPressable(QWidget* widget) {
    installAccessibility();
    widget->setProperty(kPressable, true);
    // An interface made while the widget was built would otherwise stay a plain label's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace vrn

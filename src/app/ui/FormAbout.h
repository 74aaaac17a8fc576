#pragma once

#include "app/VersionInfo.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace vrn {

// The About window: version data of the build on one panel, the list of changes on the other.
class TFormAbout : public QWidget {
    Q_OBJECT
public:
    TFormAbout(const QString& programDir, const QString& programFilePath,
               QWidget* parent = nullptr);

    QPushButton* tlProgram = nullptr;
    QPushButton* tlZmeny = nullptr;
    QPushButton* tlZavrit = nullptr;
    QStackedWidget* panels = nullptr;
    QWidget* panelVerze = nullptr;
    QWidget* panelZmeny = nullptr;
    QListWidget* lbZmeny = nullptr;

    // The value label shown beside a caption such as "Verze produktu:".
    QLabel* valueLabel(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillVersion(const VersionInfo& v);

    QString m_programDir;
    QString m_programFile;
    QList<QPair<QString, QLabel*>> m_values;
};

} // namespace vrn

#include "reports/ui/FormSestavy.h"

namespace vrn {

TFormSestavy::TFormSestavy(TDM& dm, QWidget* parent) : QWidget(parent), m_dm(dm), m_catalogue(dm) {
    setObjectName(QStringLiteral("FormSestavy"));
    setWindowTitle(QStringLiteral("Sestavy"));
    setAccessibleName(windowTitle());
}

TFormSestavy::~TFormSestavy() = default;

} // namespace vrn

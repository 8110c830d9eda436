#include "app/platform/application.h"

#include "app/platform/registry.h"

#include <QApplication>
#include <clocale>

void PrepareApplication(QApplication& app)
{
    const QString name = QString::fromLatin1(TRegistry::kOrganisation);
    QApplication::setOrganizationName(name);
    QApplication::setApplicationName(name);
    app.setApplicationDisplayName(name);
    std::setlocale(LC_NUMERIC, "C");
}

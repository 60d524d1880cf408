#include "platform/Accessible.h"

#include <QWidget>

namespace {
constexpr const char* kReadoutCaption = "lcReadoutCaption";
}

namespace accessible {

void install() {}

void setReadoutName(QWidget* readout, const QString& caption) {
    readout->setProperty(kReadoutCaption, caption);
    readout->setAccessibleName(caption);
}

QString readoutCaption(const QWidget* widget) {
    return widget->property(kReadoutCaption).toString();
}

} // namespace accessible

/*
 * Words a message carrying the path for a chain with nothing open whose failure is kNotAVolume;
 * any other state gives no line.
 */
#include "ui/frame/NoVolumeLine.h"

#include <QCoreApplication>

namespace zendrel::ui {

namespace {

class NoVolumeText {
    Q_DECLARE_TR_FUNCTIONS(zendrel::ui::NoVolumeText)
public:
    static QString For(const QString& path) {
        return tr("%1: cannot open the volume: not a Ravnor III volume").arg(path);
    }
};

}  // namespace

std::optional<QString> NoVolumeLine(const VolumeChain& chain, const QString& path) {
    const TR3PakVolume* unopened = chain.Unopened();
    // The null test comes before OpenFailure is read through the pointer.
    if (chain.Count() > 0 || unopened == nullptr || unopened->OpenFailure() != kNotAVolume) return std::nullopt;
    return NoVolumeText::For(path);
}

}  // namespace zendrel::ui

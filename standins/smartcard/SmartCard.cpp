// A smart card in its reader. It wants its PIN, and locks after too many wrong ones.
#include "standins/common/Verifier.h"
#include "standins/device/DeviceRun.h"

namespace
{
class CCardRun : public DeviceRun
{
public:
    CCardRun() : DeviceRun(kSmartCard) {}

protected:
    // The wizard asks for the PIN itself.
    void OnCreate() override {}

    void Prove(std::wstring_view pin, ModuleRunMode mode) override
    {
        Require(mode == ModuleRunMode::CheckPin, ModuleError::BadArgument);
        const bool accepted =
            AttemptsLeft() > 0 && MatchesVerifier(pin, kSmartCard.State().Read().Text(DeviceKey::PinVerifier));
        kSmartCard.State().Update([&](Values& state) {
            state.SetNumber(DeviceKey::WrongPins, accepted ? 0 : state.Number(DeviceKey::WrongPins) + 1);
        });
        Require(accepted, ModuleError::WrongPin);
    }
};
} // namespace

std::vector<ServerClass> ServerClasses()
{
    return {ServeDevice(kSmartCard, [] { return MakeCom<CCardRun>(); })};
}

// A fingerprint reader. A button of its control stands for the finger.
#include "standins/device/DeviceRun.h"

namespace
{
class CReaderRun : public DeviceRun
{
public:
    CReaderRun() : DeviceRun(kBiometric), m_touched(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

protected:
    void OnCreate() override
    {
        AddLabel(L"Place your finger on the reader. When it has been read, click Next.", {21, 4, 275, 9});
        AddLabel(L"This sample reader has no sensor, so the button stands for your finger.", {21, 20, 275, 9});
        AddItem(WC_BUTTONW, L"&Touch the Reader", kFingerButton, {21, 40, 90, 16}, WS_TABSTOP);
        AddLabel(L"", {120, 44, 176, 9}, kStatusLabel);
    }

    void OnCommand(int id, UINT code) override
    {
        if (id == kFingerButton && code == BN_CLICKED)
        {
            SetDlgItemTextW(Window(), kStatusLabel, L"Your finger has been read.");
            SetEvent(m_touched.Get());
        }
    }

    void Prove(std::wstring_view, ModuleRunMode mode) override
    {
        Require(mode == ModuleRunMode::Interactive, ModuleError::BadArgument);
        Await(m_touched.Get());
    }

private:
    static constexpr int kStatusLabel = kFingerButton + 1;

    UniqueHandle m_touched;
};
} // namespace

std::vector<ServerClass> ServerClasses()
{
    // Apartment-threaded, as a module whose control shares the thread of its host must be.
    return {ServeDevice(
        kBiometric, [] { return MakeCom<CReaderRun>(); }, L"Apartment")};
}

/*
 * Holds the wizard's modules, event and data; m_data is declared last and so destroyed before the
 * text module it was given.
 */
#pragma once

#include "app/HvWzApp.h"
#include "platform/data/Data.h"

class CKelvimarApp final : public CHvWzApp
{
public:
    CKelvimarApp();

protected:
    void InitInstance() override;
    void ExitInstance() noexcept override;

private:
    void RunWizard();

    UniqueModule m_textModule;
    UniqueModule m_userInterfaceModule;
    UniqueHandle m_noBalloonEvent;
    CData m_data;
};

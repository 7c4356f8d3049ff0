#include "pages/PsdUIThread.h"

#include <tuple>

bool CPsdUIThread::InitInstance()
{
    const HRESULT result = ResultOf([this] {
        ThrowIfFailed(m_apartment.emplace().Result());
        // A failure stays on the component, for its client to read.
        std::ignore = m_component.Execute();
    });
    // If the owner cannot be told, nobody would ever tell this thread to quit.
    return PostMessageW(m_owner, SUCCEEDED(result) ? kReturned : kFailed, static_cast<WPARAM>(result), 0);
}

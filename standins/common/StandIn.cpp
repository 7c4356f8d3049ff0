/*
 * Hands out a fixed list of objects through IEnumVARIANT, with each Next passing through the
 * journal, where an armed fault can replace its work.
 */
#include "standins/common/StandIn.h"

namespace
{
class CEnumerator : public StandIn<IEnumVARIANT>
{
public:
    explicit CEnumerator(std::vector<ComPtr<IDispatch>> elements) : m_elements(std::move(elements)) {}

    STDMETHODIMP Next(ULONG wanted, VARIANT* elements, ULONG* fetched) noexcept override
    {
        // Kept outside the journaled work, so that a fault which skips the work still reports 0
        // fetched.
        ULONG count = 0;
        const HRESULT result = Journaled(L"Enumerator.Next", [&] {
            while (count < wanted && m_next < m_elements.size())
            {
                elements[count++] = Variant::FromObject(m_elements[m_next++]).Detach();
            }
            // With three elements and two wanted at a time, the first call gives two and S_OK, the
            // second gives one and S_FALSE.
            return count == wanted ? S_OK : S_FALSE;
        });
        if (fetched)
        {
            *fetched = count;
        }
        return result;
    }

    STDMETHODIMP Reset() noexcept override
    {
        m_next = 0;
        return S_OK;
    }

    STDMETHODIMP Skip(ULONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IEnumVARIANT**) noexcept override { return E_NOTIMPL; }

private:
    std::vector<ComPtr<IDispatch>> m_elements;
    size_t m_next = 0;
};
} // namespace

ComPtr<IEnumVARIANT> MakeEnumerator(std::vector<ComPtr<IDispatch>> elements)
{
    return MakeCom<CEnumerator>(std::move(elements));
}

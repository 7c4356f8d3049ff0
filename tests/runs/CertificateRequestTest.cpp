/*
 * Checks that the certificate request page opens the address from a policy in a browser dialog,
 * which stays on Enter and closes on Escape. A small HTTP server on the loopback address plays the
 * organization's site inside the test. It must be listening before its address goes into the
 * policy, and Serve is called once the click and the notice have made the browser ask.
 */
#include "resource/Certificates.h"
#include "tests/support/Autopilot.h"
#include "tests/support/Installation.h"

#include <winsock.h>

using enum WizardPageId;

namespace
{
// Listens on a free port of this computer.
class WebServer
{
public:
    WebServer()
    {
        WSADATA data;
        ThrowLastErrorIf(WSAStartup(MAKEWORD(1, 1), &data) != 0);
        m_listener.Reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto* address = reinterpret_cast<sockaddr*>(&m_address);
        int size = sizeof m_address;
        // The port is still zero, so bind picks a free one and getsockname writes it back into
        // m_address, where Url reads it.
        ThrowLastErrorIf(bind(m_listener.Get(), address, size) != 0 || listen(m_listener.Get(), SOMAXCONN) != 0 ||
                         getsockname(m_listener.Get(), address, &size) != 0);
    }

    [[nodiscard]] std::wstring Url(const wchar_t* path) const
    {
        return Format(L"http://127.0.0.1:%d%s", ntohs(m_address.sin_port), path);
    }

    // Answers the next request with a page, and tells what it was.
    [[nodiscard]] std::wstring Serve() const
    {
        WaitForInput(m_listener);
        const Socket client(accept(m_listener.Get(), nullptr, nullptr));
        WaitForInput(client);
        // The buffer starts as zeros and recv may fill all but its last byte, so the request
        // always ends as a string, even when it is cut off at 1023 bytes.
        char request[1024]{};
        recv(client.Get(), request, sizeof request - 1, 0);
        // No length is announced, so the browser takes the page as complete when the connection
        // closes, which happens as client goes out of scope.
        const std::string_view answer =
            "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>Request a certificate</p>";
        send(client.Get(), answer.data(), static_cast<int>(answer.size()), 0);
        return Widen(request);
    }

private:
    using Socket = Unique<SOCKET, closesocket>;

    static void WaitForInput(const Socket& socket)
    {
        const auto hasInput = [&] {
            // The set holds this one socket, and the zero timeout makes select answer at once; the
            // waiting itself is left to WaitUntil.
            fd_set wanted{1, {socket.Get()}};
            timeval atOnce{};
            return select(0, &wanted, nullptr, nullptr, &atOnce) > 0;
        };
        WaitUntil(hasInput, L"the browser's request");
    }

    Socket m_listener;
    sockaddr_in m_address{};
};

using CertificateRequestPage = InstalledTest;
} // namespace

TEST_F(CertificateRequestPage, OpensTheOrganizationsWebPageUntilEscape)
{
    const WebServer server;
    Given(LoadScenario(L"password-user")
              .Set(L"choices", L"features", L"efs")
              .Set(L"policies", L"CertificateRequest", server.Url(L"/enrol?kind=efs")));
    WizardDriver wizard;
    GoOnUntil(wizard, CertificateRequest, GetScenario());
    wizard.Click(IDC_REQUEST_CERTIFICATE);
    wizard.ExpectMessage(LoadText(IDS_REQUEST_NOTICE));
    EXPECT_TRUE(Mentions(server.Serve(), L"GET /enrol?kind=efs HTTP/1."));

    WaitUntil([&] { return wizard.Popup() != nullptr; }, L"the browser dialog");
    const HWND dialog = wizard.Popup();
    wizard.TakePicture(L"browser");
    PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 1);
    wizard.Settle();
    EXPECT_EQ(wizard.Popup(), dialog) << "Enter is for the web page";
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
    WaitUntil([&] { return !IsWindow(dialog); }, L"the browser dialog to close");

    wizard.Pass(CertificateRequest);
    GoOnUntil(wizard, Finish, GetScenario());
    wizard.Finish();
    EXPECT_TRUE(LeftNothingOpen());
}

// The automation objects in which the provider hands out certificates.
#pragma once

#include "standins/common/Certificates.h"
#include "standins/provider/Session.h"
#include "toolkit/Com.h"

// Their calls are journaled as "Certificate.<member> <subject>" and "Certificates.<member>". Their numbers come in the
// type that the state asks for, which is read from it once: a look at the store for each certificate would read a
// store of a thousand certificates a thousand times.
[[nodiscard]] ComPtr<IDispatch> MakeCertificate(const StoredCertificate& certificate, const Values& state);
[[nodiscard]] ComPtr<IDispatch> MakeCertificateCollection(const std::vector<StoredCertificate>& certificates,
                                                          const Values& state);

// What an object of MakeCertificate stands for. Any other object is refused.
[[nodiscard]] StoredCertificate CertificateOf(IDispatch* object);

// A new certificate for the user, whose key the TPM protects and has the length that the CertKeyFlags ask for.
[[nodiscard]] StoredCertificate CreateUserCertificate(Session& session, std::wstring_view password, LONG keyFlags,
                                                      const CertificateRequest& request);

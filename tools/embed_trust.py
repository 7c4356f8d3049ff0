"""Writes the source file that tells the program whose modules to load.

usage: embed_trust.py OUTPUT [FOLDER]

The folder holds no secret. Each of its files may be missing, and the check that needs it then approves nothing:

    signer.txt      the organization of the catalogs' signer, 24 characters
    issuer.txt      the organization of that signer's issuer, 14 characters
    root-1024.pem   the RSA public keys in which a signer's chain may end
    root-2048.pem
    product.pem     the RSA public key, 1024 bits, of the security product's detached signatures
    sdk.pem         the RSA public key, 2048 bits, of the authentication SDK's detached signatures
"""

import struct
import subprocess
import sys
from pathlib import Path

CALG_RSA_SIGN = 0x2400


def convert_key(path, *form):
    return subprocess.run(["openssl", "rsa", "-pubin", "-in", path, *form], check=True, capture_output=True).stdout


def name(path):
    return list(map(ord, path.read_text(encoding="utf-8").strip()))


def der_key(path):
    return convert_key(path, "-RSAPublicKey_out", "-outform", "DER")


def key_blob(path):
    blob = bytearray(convert_key(path, "-outform", "MSBLOB"))
    struct.pack_into("<I", blob, 4, CALG_RSA_SIGN)
    return blob


# constant, element type, file, reader, length
SETTINGS = [
    ("kSigner", "wchar_t", "signer.txt", name, 24),
    ("kIssuer", "wchar_t", "issuer.txt", name, 14),
    ("kShortRoot", "BYTE", "root-1024.pem", der_key, 140),
    ("kLongRoot", "BYTE", "root-2048.pem", der_key, 270),
    ("kProductKey", "BYTE", "product.pem", key_blob, 148),
    ("kSdkKey", "BYTE", "sdk.pem", key_blob, 276),
]

SOURCE = """#include "base/approval/TrustSettings.h"

%s
constinit const TrustSettings kTrust{
    {kSigner.begin(), kSigner.end()}, {kIssuer.begin(), kIssuer.end()}, {kShortRoot, kLongRoot}, kProductKey, kSdkKey};
"""


def main(output, folder=None):
    if folder and not Path(folder).is_dir():
        sys.exit(f"{folder} is no folder")
    constants = ""
    for constant, element, file, read, length in SETTINGS:
        values = []
        if folder and (path := Path(folder, file)).exists():
            values = read(path)
            if len(values) != length:
                sys.exit(f"{path} has the length {len(values)}, and must have {length}")
        constants += f"constexpr std::array<{element}, {len(values)}> {constant}{{{', '.join(map(str, values))}}};\n"
    Path(output).write_text(SOURCE % constants)


if __name__ == "__main__":
    main(*sys.argv[1:])

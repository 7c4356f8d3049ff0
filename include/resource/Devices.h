// Working with an authentication device: its PIN, its own control, and the backup card.
#pragma once

// All devices
#define IDS_PASSWORD_METHOD                  357
#define IDS_DEVICE_FULL_QUESTION             399
#define IDS_RECORD_EXISTS                    405

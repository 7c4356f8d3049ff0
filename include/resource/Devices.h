// Working with an authentication device: its PIN, its own control, and the backup card.
#pragma once

// All devices
#define IDH_USE_DEVICE                       13004
#define IDS_PASSWORD_METHOD                  357
#define IDS_DEVICE_FULL_QUESTION             399
#define IDS_RECORD_EXISTS                    405
#define IDS_DEVICE_FULL                      5380

// The PIN page
#define IDD_PIN                              156
#define IDC_PIN_INTRO                        637
#define IDC_PIN                              638
#define IDS_PIN_MISSING                      363
#define IDS_PIN_TITLE                        937
#define IDS_PIN_SUBTITLE                     938
#define IDS_PIN_TO_ENROLL                    974
#define IDS_PIN_TO_ENABLE_RESET              977
#define IDS_PIN_TO_IDENTIFY                  979
#define IDS_PIN_TO_SYNCHRONIZE               1144

// The page with a module's own control
#define IDD_DEVICE_CONTROL                   157
#define IDS_DEVICE_REMOVED                   413
#define IDS_RECONNECT_DEVICE                 414
#define IDS_DEVICE_CONTROL_TITLE             939
#define IDS_DEVICE_TO_ENROLL                 1127
#define IDS_DEVICE_TO_ENABLE_RESET           1129
#define IDS_DEVICE_TO_IDENTIFY               1132

// The backup card
#define IDD_WRITE_ADDITIONAL                 118
#define IDC_WRITE_ADDITIONAL_TEXT            420
#define IDC_WRITE_ADDITIONAL_BUSY            447
#define IDS_WRITE_ADDITIONAL_SUBTITLE        290
#define IDS_WRITE_ADDITIONAL_TITLE           355
#define IDS_WRITE_ADDITIONAL_TEXT            356
#define IDS_WRITE_ADDITIONAL_BUSY            364

// The pages on which a user chooses a device, or whether to use it.
#pragma once

// The authentication device page
#define IDD_CHOOSE_DEVICE                    122
// The label and the introduction are controls with strings of their own, 111 and 322, so the
// numbers of control and text do not match.
#define IDC_DEVICE_LIST_LABEL                257
#define IDC_DEVICE_CHOICE_INTRO              258
#define IDC_DEVICE_LIST                      259
#define IDH_CHOOSE_DEVICE                    6012
#define IDS_DEVICE_LIST_LABEL                111
#define IDS_CHOOSE_DEVICE_TITLE              320
#define IDS_CHOOSE_DEVICE_SUBTITLE           321
#define IDS_DEVICE_CHOICE_INTRO              322
#define IDS_DEVICE_NAME_COLUMN               323
#define IDS_DEVICE_TYPE_COLUMN               324
// Covers the case that the list has no selection, which a list control allows.
#define IDS_NO_DEVICE_SELECTED               361

// The device or the passphrase
#define IDD_DECISION                         153
#define IDC_DECISION_INTRO                   567
// The two ways to prove who the user is are alternatives, each with its own control.
#define IDC_PROVE_BY_DEVICE                  569
#define IDC_PROVE_BY_PASSPHRASE              570
// The icon and the text beside it belong together; show or hide both, or one is left without its
// meaning.
#define IDC_DEVICE_UNUSABLE_ICON             688
#define IDC_DEVICE_UNUSABLE                  689
#define IDH_DECISION                         13004
#define IDS_DECISION_TITLE                   666
#define IDS_DECISION_SUBTITLE                667
#define IDS_DECISION_INTRO                   668

// The pending change
#define IDD_SYNCHRONIZE                      128
#define IDC_SYNCHRONIZE_INTRO                698
// The order is the reverse of PendingChange, where NewSecret is 1 and NewDevice is 2. Adding the
// value to 698 would turn NewSecret into 699, the control for a new device. The strings 113 and
// 114 are reversed in the same way.
#define IDC_PENDING_NEW_DEVICE               699
#define IDC_PENDING_NEW_SECRET               700
#define IDH_SYNCHRONIZE                      6014
#define IDS_PENDING_NEW_DEVICE               113
#define IDS_PENDING_NEW_SECRET               114
#define IDS_SYNCHRONIZE_TITLE                1138
#define IDS_SYNCHRONIZE_SUBTITLE             1139
#define IDS_SYNCHRONIZE_INTRO                1140

// The number of devices
#define IDD_DEVICE_COUNT                     129
#define IDC_DEVICE_COUNT_INTRO               270
#define IDC_DEVICE_COUNT                     272
#define IDC_DEVICE_COUNT_SPIN                273
#define IDC_DEVICE_COUNT_LABEL               275
#define IDH_DEVICE_COUNT                     6001
#define IDS_DEVICE_COUNT_LABEL               341
#define IDS_DEVICE_COUNT_INTRO               342
#define IDS_DEVICE_COUNT_TITLE               343
#define IDS_DEVICE_COUNT_SUBTITLE            344
// The message for a count that is not accepted.
#define IDS_DEVICE_COUNT_INVALID             345

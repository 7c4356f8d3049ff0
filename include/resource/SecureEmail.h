// The secure e-mail pages.
#pragma once

#define IDS_EMAIL_TITLE                      308

// The e-mail programs' own set-up
#define IDD_EMAIL_CLIENTS                    125
#define IDH_EMAIL_CLIENTS                    6009
#define IDC_EMAIL_OUTLOOK                    413
#define IDC_EMAIL_OUTLOOK_EXPRESS            414
#define IDC_EMAIL_NETSCAPE                   426
#define IDC_EMAIL_CLIENTS_INTRO              452
#define IDS_EMAIL_CLIENTS_SUBTITLE           309
#define IDS_EMAIL_CLIENTS_INTRO              310

// The list of settings
#define IDD_EMAIL_LIST                       5150
#define IDH_EMAIL_LIST                       6018
// This page and the name page take their controls from one run of numbers: 5001, 5007 and 5014 to
// 5016 are here, 5002 to 5005, 5010 to 5012 and 5023 to 5026 there. Look at both groups before
// adding a control.
#define IDC_EMAIL_LIST_INTRO                 5001
#define IDC_EMAIL_LIST                       5007
#define IDC_EMAIL_CREATE                     5014
#define IDC_EMAIL_CHANGE                     5015
#define IDC_EMAIL_DELETE                     5016
#define IDS_EMAIL_LIST_SUBTITLE              5203
#define IDS_EMAIL_COLUMN_ADDRESS             5206
#define IDS_EMAIL_COLUMN_KIND                5207
#define IDS_EMAIL_COLUMN_STATE               5208
// The other kind, IDS_EMAIL_KIND_SETTINGS, is 5356, so the two cannot be reached from one base
// number.
#define IDS_EMAIL_KIND_CERTIFICATE           5209
#define IDS_EMAIL_LIST_INTRO                 5216
#define IDS_EMAIL_SETTINGS_READY             5248
#define IDS_EMAIL_CHECK_CERTIFICATE          5249
#define IDS_EMAIL_NO_CERTIFICATE             5250
#define IDS_EMAIL_CERTIFICATE_MISSING        5251
#define IDS_EMAIL_CERTIFICATES_DIFFER        5252
#define IDS_EMAIL_KIND_SETTINGS              5356
#define IDS_EMAIL_CERTIFICATE_VALID          5357
#define IDS_EMAIL_CERTIFICATE_INVALID        5358
#define IDS_EMAIL_CERTIFICATE_EXPIRING       5359
#define IDS_EMAIL_CERTIFICATE_EXPIRED        5360
#define IDS_EMAIL_CERTIFICATE_UNKNOWN        5361
// The certificate states run from 5357 to 5361 and then jump to 5364, as 5362 is
// IDS_WILL_SET_UP_EMAIL in Features.h and 5363 the unknown address. Counting on from 5357 would
// give 5357 + 5 = 5362 for this state, a text about something else.
#define IDS_EMAIL_CERTIFICATE_NOT_YET_VALID  5364
#define IDS_EMAIL_ADDRESS_UNKNOWN            5363
// Question and caption are separate strings that belong together, as 5254 and 5255 do on the name
// page.
#define IDS_EMAIL_DELETE_QUESTION            5366
#define IDS_EMAIL_DELETE_CAPTION             5367

// The name or the address
#define IDD_EMAIL_NAME                       5151
#define IDH_EMAIL_NAME                       6016
#define IDC_EMAIL_BY_NAME                    5002
#define IDC_EMAIL_NAME                       5003
#define IDC_EMAIL_PUBLISH                    5004
#define IDC_EMAIL_DEFAULT                    5005
#define IDC_EMAIL_BY_ADDRESS                 5010
#define IDC_EMAIL_ADDRESS_LABEL              5011
#define IDC_EMAIL_ADDRESS                    5012
#define IDC_EMAIL_NAME_HINT                  5023
#define IDC_EMAIL_PUBLISH_ICON               5024
#define IDC_EMAIL_NAME_LABEL                 5025
#define IDC_EMAIL_NAME_INTRO                 5026
#define IDS_EMAIL_NAME_SUBTITLE              5201
#define IDS_EMAIL_BAD_ADDRESS                5233
#define IDS_EMAIL_DEFAULT_NAME               5253
#define IDS_EMAIL_NAME_MISSING               5254
#define IDS_EMAIL_NAME_MISSING_CAPTION       5255
#define IDS_EMAIL_PUBLISH_TIP                5368
#define IDS_EMAIL_NAME_KNOWN                 5369
#define IDS_EMAIL_NAME_NEW                   5370
// The buttons are numbered Create 5014, Change 5015, but the intros Change 5373, Create 5374, so a
// fixed distance from button to intro would pick the wrong text.
#define IDS_EMAIL_CHANGE_INTRO               5373
#define IDS_EMAIL_CREATE_INTRO               5374

// The certificate
#define IDH_EMAIL_CERTIFICATE                6017
#define IDS_STATUS_NOT_FOUND                 1437
// This group has a help topic and texts but names no dialog or controls.
#define IDS_EMAIL_CERTIFICATE_SUBTITLE       5205
#define IDS_EMAIL_CERTIFICATE_INTRO          5235
#define IDS_EMAIL_FOREIGN_SETTINGS_HINT      5246
#define IDS_EMAIL_CERTIFICATE_UNFIT          5375

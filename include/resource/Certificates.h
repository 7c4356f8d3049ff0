// The pages that show and request certificates.
#pragma once

// Both certificate pages
#define IDD_CERTIFICATE                      5152
#define IDC_CERTIFICATE_INTRO                5027
// Control ids need to be unique only within their dialog, which is why they may repeat numbers
// used elsewhere.
#define IDC_CERTIFICATE_DETAILS              5008
#define IDC_SELECT_HINT                      217
#define IDC_SELECT_CERTIFICATE               418
#define IDC_KEY_LENGTH_LABEL                 856
#define IDC_KEY_LENGTH                       857

// This is a different string from IDS_KEY_LENGTH_LABEL, 5244, despite the similar name.
#define IDS_KEY_LENGTH                       165
#define IDS_SELECT_HINT                      5242
#define IDS_SELECT_CERTIFICATE               5243
#define IDS_KEY_LENGTH_LABEL                 5244
#define IDS_CERTIFICATE_EXPIRING_QUESTION    390
#define IDS_CERTIFICATE_NOT_VALID            393

// The details view
#define IDS_CURRENT_CERTIFICATE              5236
#define IDS_THUMBPRINT                       5238
#define IDS_NEW_CERTIFICATE                  5241
#define IDS_LINKED_CERTIFICATE_MISSING       5247
// The status texts do not follow the order of CertState. Valid is state 2 and text 1430, while
// Unusable is state 1 and text 1435, so the text must be chosen case by case.
#define IDS_STATUS_VALID                     1430
#define IDS_STATUS_NO_CERTIFICATE            1432
#define IDS_STATUS_EXPIRES_IN                1433
// CertState::Expired also covers a certificate that is not valid yet, so the state alone does not
// prove that the end date has passed.
#define IDS_STATUS_EXPIRED                   1434
#define IDS_STATUS_UNUSABLE                  1435
#define IDS_STATUS_KEY_MISSING_HINT          1436
// The last day has its own text, apart from the one that gives the time left.
#define IDS_STATUS_EXPIRES_TODAY             5371
#define IDS_WILL_KEEP_CERTIFICATE            1438
#define IDS_WILL_USE_CERTIFICATE             1439
#define IDS_WILL_MAKE_CERTIFICATE            1440

// The EFS certificate
#define IDH_EFS_CERTIFICATE                  6010
#define IDS_EFS_CERTIFICATE_TITLE            311
#define IDS_EFS_CERTIFICATE_SUBTITLE         1497
#define IDS_SELF_SIGNED_FORBIDDEN            317
#define IDS_EFS_CERTIFICATE_INTRO            634
#define IDS_EFS_CERTIFICATE_REPLACED         1496

// Requesting a certificate
#define IDD_REQUEST_PAGE                     127
#define IDC_REQUEST_TEXT                     520
#define IDC_REQUEST_CERTIFICATE              419
// Requesting uses two dialog templates, the page itself and this one for the browser.
#define IDD_REQUEST_BROWSER                  130
#define IDH_REQUEST                          6011
#define IDS_REQUEST_TITLE                    318
#define IDS_REQUEST_SUBTITLE                 319
#define IDS_REQUEST_NOTICE                   378
#define IDS_REQUEST_TEXT                     633

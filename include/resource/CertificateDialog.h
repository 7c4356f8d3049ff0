// The certificate dialog.
#pragma once

// Resource ids for a dialog that lists certificates under a filter, shows details of one, and
// offers commands on it. Dialogs, controls and strings are numbered apart, so 115 can be both this
// dialog and its token log-in button. The resource script and the code must agree on these
// numbers.
#define IDD_CERTIFICATE_DIALOG               115
#define IDC_CERT_FILTER                      104
#define IDC_CERT_LIST                        105
#define IDC_CERT_BOLD_HINT                   106
#define IDC_CERT_DETAIL_PROVIDER             108
#define IDC_CERT_DETAIL_LENGTH               109
// The five detail controls, 108 to 112, run in the same order as their strings, 160 to 164.
#define IDC_CERT_DETAIL_PROTECTED            110
#define IDC_CERT_DETAIL_PROTECTABLE          111
#define IDC_CERT_DETAIL_MIGRATABLE           112
#define IDC_CERT_CLOSE                       113
#define IDC_CERT_SHOW_OTHERS                 114
#define IDC_CERT_TOKEN_LOG_IN                115
#define IDC_CERT_HELP                        116
#define IDC_CERT_USE                         117
#define IDC_CERT_VIEW                        118
#define IDC_CERT_IMPORT                      119
#define IDC_CERT_REQUEST                     120
#define IDC_CERT_CREATE                      121
#define IDC_CERT_PROTECT                     122
#define IDC_CERT_DELETE                      123

// The frame and the list
#define IDS_CERT_SELECTION_TITLE             146
#define IDS_CERT_MANAGEMENT_TITLE            147
// The column texts are not consecutive: 148, 149, 159, 313 and 315. They have to be named one by
// one and cannot be reached by adding a column index.
#define IDS_CERT_COLUMN_PURPOSES             148
#define IDS_CERT_COLUMN_VALID_TO             149
#define IDS_CERT_FILTER_ALL                  150
#define IDS_CERT_FILTER_EFS                  151
#define IDS_CERT_FILTER_EMAIL                152
#define IDS_CERT_FILTER_CLIENT               153
// Close and Cancel are two captions, while the dialog has the one control IDC_CERT_CLOSE.
#define IDS_CERT_CLOSE                       154
#define IDS_CERT_CANCEL                      155
#define IDS_CERT_COLUMN_PROVIDER             159
#define IDS_CERT_COLUMN_SUBJECT              313
#define IDS_CERT_COLUMN_ISSUER               315

// The details
#define IDS_CERT_ANSWER_YES                  156
#define IDS_CERT_ANSWER_NO                   157
#define IDS_CERT_DETAIL_PROVIDER             160
#define IDS_CERT_DETAIL_LENGTH               161
#define IDS_CERT_DETAIL_PROTECTED            162
#define IDS_CERT_DETAIL_PROTECTABLE          163
#define IDS_CERT_DETAIL_MIGRATABLE           164

// Messages and questions
#define IDS_CERT_NONE_SELECTED               158
#define IDS_COMMAND_FAILED                   202
#define IDS_CERT_OPERATION_FAILED            267
#define IDS_CERT_DELETE_QUESTION             384
#define IDS_CERT_PROTECT_QUESTION            385
// A certificate in use has questions of its own, for deleting and for protecting, which go with
// CertOperationFlags::EvenIfUsed.
#define IDS_CERT_DELETE_USED_QUESTION        386
#define IDS_CERT_PROTECT_USED_QUESTION       387
#define IDS_CERT_TPM_BECAME_UNAVAILABLE      396
#define IDS_CERT_TPM_UNAVAILABLE             397
#define IDS_CERT_TPM_DISABLED                398
#define IDS_CERT_TPM_BECAME_DISABLED         402

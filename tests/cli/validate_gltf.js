// Validates glTF files with the Khronos glTF validator and prints its report's issues, one a
// line; exits 1 when any file has an error (or a warning, with --no-warnings), 2 when the
// validator cannot be loaded.
//
// Usage: node validate_gltf.js VALIDATOR_DIR [--no-warnings] FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
let validator;
try {
    validator = require(path.resolve(args.shift(), 'node_modules', 'gltf-validator'));
} catch (e) {
    console.error('validate_gltf: the glTF validator is missing (npm package gltf-validator, ' +
                  'which scripts/test.sh installs; npm install --prefix FOLDER ' +
                  'gltf-validator): ' + e.message);
    process.exit(2);
}
const strict = args[0] === '--no-warnings';
if (strict) args.shift();

(async () => {
    let failed = false;
    for (const file of args) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
            uri: path.basename(file),
            maxIssues: 0,
            // Images and other files the asset names, beside it.
            externalResourceFunction: (uri) =>
                fs.promises.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri))),
        });
        const issues = report.issues;
        for (const m of issues.messages) {
            console.log(`${file}: severity ${m.severity} ${m.code} at ${m.pointer || '-'}: ` +
                        m.message);
        }
        console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
                    `${issues.numInfos} infos, ${issues.numHints} hints`);
        if (issues.numErrors > 0 || (strict && issues.numWarnings > 0)) failed = true;
    }
    process.exit(failed ? 1 : 0);
})().catch((e) => {
    console.error('validate_gltf: ' + e);
    process.exit(2);
});

# bash completion for ostrane-3dz: its commands, each command's options, and file names of the
# kinds each one reads or writes.

_ostrane_3dz() {
    local cur prev words cword
    _init_completion || return

    local commands="check info to-json from-json to-obj to-gltf diff"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case "${words[i]}" in
            -*) ;;
            *)
                command="${words[i]}"
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case "$prev" in
        -o | --output)
            case "$command" in
                to-json) _filedir json ;;
                from-json) _filedir 3dz ;;
                to-obj) _filedir obj ;;
                to-gltf) _filedir '@(gltf|glb)' ;;
                *) _filedir ;;
            esac
            return
            ;;
        --texture-ext)
            COMPREPLY=($(compgen -W "png jpg jpeg bmp tga dds" -- "$cur"))
            return
            ;;
    esac

    local options="--help"
    case "$command" in
        to-json) options="--help --output" ;;
        from-json) options="--help --output" ;;
        to-obj | to-gltf) options="--help --output --texture-ext" ;;
        diff) options="--help --json" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case "$command" in
        from-json) _filedir json ;;
        check | info | to-json | to-obj | to-gltf | diff) _filedir 3dz ;;
    esac
} && complete -F _ostrane_3dz ostrane-3dz
